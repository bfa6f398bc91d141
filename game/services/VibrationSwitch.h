#pragma once
// The player's vibration switch, beside sound and music in SETTINGS: a short buzz on a crash (a
// gamepad's rumble on the desktop, the phone's vibration in the browser; engine/platform/
// Vibration.h), on unless the player turns it off.
//
//   if (VantryGames::IsVibrationOn()) ...       // the switch's face
//   VantryGames::ToggleVibration();             // stored at once
//   VantryGames::VibrateForCrash();             // the player's car calls it when it dies
//
// Kept as "VibrationPreference" in the key-value store: 0 off, anything else (or nothing) on.

#include <string_view>

namespace VantryGames {

inline constexpr std::string_view kVibrationPrefKey = "VibrationPreference";
inline constexpr int kVibrationOff = 0;
inline constexpr int kVibrationOn = 1;
inline constexpr int kCrashVibrationMilliseconds = 300;  // felt through a hand, over before the wreck lands

bool IsVibrationOn();
void ToggleVibration();
void VibrateForCrash();  // nothing while the switch is off

}  // namespace VantryGames
