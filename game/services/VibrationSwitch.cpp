/*
 * Reads the stored switch afresh on each call and keeps no copy, so a toggle already governs the
 * next crash.
 */
#include "game/services/VibrationSwitch.h"

#include "engine/platform/StoreSubsystem.h"
#include "engine/platform/Vibration.h"

namespace VantryGames {

bool IsVibrationOn() { return engine::PlayerStore().GetInt(kVibrationPrefKey, kVibrationOn) != kVibrationOff; }

void ToggleVibration() {
    // A stored 5 counts as on, so it flips to 0.
    engine::PlayerStore().SetInt(kVibrationPrefKey, IsVibrationOn() ? kVibrationOff : kVibrationOn);
}

void VibrateForCrash() {
    if (IsVibrationOn()) engine::Vibrate(kCrashVibrationMilliseconds);
}

}  // namespace VantryGames
