#pragma once
// The player's "Reduce flashing" switch in SETTINGS, for players sensitive to flashing light:
// while it is on, a wrecked car fades to its burnt colour instead of alternating between the
// flash and burn colours (game/player/CrashFlashing.h); the crash screenshot is taken at the
// same moment either way. Off unless the player turns it on.
//
//   if (VantryGames::IsReduceFlashingOn()) ...   // the switch's face, the wreck's look
//   VantryGames::ToggleReduceFlashing();         // stored at once
//
// Kept as "ReduceFlashingPreference" in the key-value store: 1 on, anything else (or nothing) off.

#include <string_view>

namespace VantryGames {

inline constexpr std::string_view kReduceFlashingPrefKey = "ReduceFlashingPreference";
inline constexpr int kReduceFlashingOff = 0;
inline constexpr int kReduceFlashingOn = 1;

bool IsReduceFlashingOn();
void ToggleReduceFlashing();

}  // namespace VantryGames
