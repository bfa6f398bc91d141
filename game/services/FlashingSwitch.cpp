/*
 * The toggle writes the opposite of what IsReduceFlashingOn reads from the store, so a stray value
 * such as 7 becomes 1.
 */
#include "game/services/FlashingSwitch.h"

#include "engine/platform/StoreSubsystem.h"

namespace VantryGames {

bool IsReduceFlashingOn() {
    return engine::PlayerStore().GetInt(kReduceFlashingPrefKey, kReduceFlashingOff) == kReduceFlashingOn;
}

void ToggleReduceFlashing() {
    engine::PlayerStore().SetInt(kReduceFlashingPrefKey, IsReduceFlashingOn() ? kReduceFlashingOff : kReduceFlashingOn);
}

}  // namespace VantryGames
