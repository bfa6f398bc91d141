/*
 * Clamps a group's alpha, testing NaN first because std::clamp would pass it through.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasGroup::UsableAlpha() const { return std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

}  // namespace engine
