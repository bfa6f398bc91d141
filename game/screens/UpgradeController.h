#pragma once
// The upgrade shop, the one controller of the scene "Upgrade": sells health and healing levels
// (DataController) for coins, each purchase doubling the next level's price, shows the wallet,
// both levels and both prices every frame, and goes back to "Gameplay".
//
//   auto& shop = SceneObject::Create("Upgrade").AddComponent<UpgradeController>();
//   shop.totalCoinsTxt = coinsLabel;  ...                       // the scene builder's references
//   healthButton.onClick.AddListener(&shop, &UpgradeController::UpgradeHealthBtn);
//
// Prices: base x 2^(level - 1), set up on the first frame from the stored levels. They are held
// in 64 bits and saturate at the 64-bit maximum, so the doubling never wraps (a 32-bit price
// with base 100 would overflow after level 25); they are shown in full. A price above the
// wallet's coins disables its button, and the purchase handlers refuse it as well.
// The healing upgrade keeps the turning-speed names it had in the first design.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/SceneNames.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class UpgradeController : public engine::Component {
public:
    static constexpr const char* kGameplaySceneName = scenes::kGameplay;

    // Editor: the base prices; from the first frame on, the price of the next level.
    std::int64_t coinToUpgradeHealth = 100;
    std::int64_t coinToUpgradeTurningSpeed = 100;  // the healing level's price
    engine::Color healthNormalColor{0.0f, 0.0f, 1.0f, 1.0f};      // affordable
    engine::Color healthDisableColor{0.0f, 0.0f, 1.0f, 1.0f};     // not affordable
    engine::Color turningSpeedNormalColor{1.0f, 0.0f, 1.0f, 1.0f};
    engine::Color turningSpeedDisableColor{1.0f, 0.0f, 1.0f, 1.0f};

    engine::Ref<engine::Text> totalCoinsTxt;
    engine::Ref<engine::Text> healthLevelTxt;    // "LEVEL : 3"
    engine::Ref<engine::Text> healingLevelTxt;
    engine::Ref<engine::Text> healthPriceTxt;
    engine::Ref<engine::Text> healingPriceTxt;
    engine::Ref<engine::Button> upgradeHealthBtn;
    engine::Ref<engine::Image> upgradeHealthButtonImg;
    engine::Ref<engine::Button> upgradeHealingBtn;
    engine::Ref<engine::Image> upgradeHealingButtonImg;
    engine::Ref<engine::RectTransform> healthCoverTrans;  // pressed down to y -40 and back on a purchase
    engine::Ref<engine::Image> healthCoverImg;
    engine::Ref<engine::RectTransform> healingCoverTrans;
    engine::Ref<engine::Image> healingCoverImg;

    bool IsClicking() const { return isClicking; }  // a press animation runs: both purchases wait

    // Handlers bound to the scene's buttons.
    void UpgradeHealthBtn();        // unlock sound; buys a health level unless at 50 or animating
    void UpgradeTurningSpeedBtn();  // the same for the healing level
    void BackBtn();                 // button sound, then "Gameplay" at once

    // A price doubled once, held at the 64-bit maximum instead of wrapping.
    static std::int64_t DoublePrice(std::int64_t price);

protected:
    void Start() override;
    void Update() override;

private:
    static constexpr float kPressedCoverY = -40.0f;  // absolute anchored y of a pressed cover

    engine::Routine MovingCoverImg(engine::Ref<engine::RectTransform> rect);
    // A purchase of one level at price, which then doubles; refused at maxLevel, while a press
    // animation runs, or when the wallet holds less than the price.
    void BuyLevel(int level, int maxLevel, std::int64_t& price, void (*increaseLevel)(int),
                  const engine::Ref<engine::RectTransform>& cover);
    static void RefreshPurchaseState(int coins, std::int64_t price, engine::Button* button, engine::Image* buttonImage,
                                     engine::Image* coverImage, const engine::Color& normal, const engine::Color& disabled);
    static int Coins();
    static void PlayUnlockSound();

    bool isClicking = false;
};
