#pragma once
// The first-run hint: on an install's first run, "HOLD LEFT OR RIGHT TO STEER" with an arrow on
// each half of the screen shows over the road from the start of Playing until the player first
// steers (a finger, a key or a gamepad: PlayerController::HasSteered); from then on it is stored
// as seen and never shows again. A run that ends before any steering shows it again next time.
//
//   auto& hint = canvasObject.AddComponent<SteerHint>();
//   hint.hintUI = hintGroup;                       // takes no presses: a finger on it steers
//
// Kept as "SteerHintSeen" in the key-value store: 1 once the player has steered.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}  // namespace engine

class SteerHint : public engine::Component {
public:
    static constexpr std::string_view kSeenKey = "SteerHintSeen";
    static constexpr const char* kText = "HOLD LEFT OR RIGHT TO STEER";

    engine::Ref<engine::SceneObject> hintUI;  // hidden at start

    static bool Seen();  // the player has steered on this install

protected:
    void Start() override;
    void Update() override;
};
