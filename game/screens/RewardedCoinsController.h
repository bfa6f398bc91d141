#pragma once
// The coin reward popup of the gameplay scene: counts a reward up one coin at a time, putting
// each coin into the wallet as it is counted (so a reward cut short has paid what it showed),
// then spins the sunburst behind the total for three seconds and hides its own object.
//
//   popupObject.SetActive(true);          // the caller shows the popup first
//   popup.StartReward(150);               // ~150 x 0.03 s of counting, then 3 s of spinning
//
// Hiding the popup (or leaving the scene) ends the reward at once. Two rewards started side by
// side both run and both write coinTxt.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class RewardedCoinsController : public engine::Component {
public:
    static constexpr float kSecondsPerCoin = 0.03f;        // game time between two counted coins
    static constexpr float kSpinSeconds = 3.0f;            // the sunburst's turn after the count
    static constexpr float kSpinDegreesPerSecond = 100.0f;  // about the axis facing the viewer

    engine::Ref<engine::SceneObject> sunbrust;  // the sunburst image (a UI rectangle) behind the total
    engine::Ref<engine::Text> coinTxt;          // the count so far

    void StartReward(int coinAmount);  // starts Rewarding(coinAmount); 0 or less counts nothing

private:
    engine::Routine Rewarding(int amount);
};
