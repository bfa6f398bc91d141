/*
 * Sends buzzes to the vibrator picked by nested scopes; each scope restores the choice it
 * replaced, so scopes must end in reverse order of creation.
 */
#include "engine/platform/Vibration.h"

#include <algorithm>

namespace engine {
namespace {
Vibrator* chosenVibrator = nullptr;  // by the innermost ScopedVibrator; nullptr = the default
}  // namespace

ScopedVibrator::ScopedVibrator(Vibrator& vibrator) : previous_(chosenVibrator) { chosenVibrator = &vibrator; }

ScopedVibrator::~ScopedVibrator() { chosenVibrator = previous_; }

void Vibrate(int durationMilliseconds) {
    if (durationMilliseconds <= 0) return;
    Vibrator& vibrator = chosenVibrator != nullptr ? *chosenVibrator : DefaultVibrator();
    // For example, 8000 becomes 5000.
    vibrator.Vibrate(std::min(durationMilliseconds, kMaxVibrationMilliseconds));
}

}  // namespace engine
