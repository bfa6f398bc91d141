/*
 * Clamps an image's fill amount and cuts its rectangle and its texture area by the same share, so
 * the shown part isn't stretched.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::CutForFill(UiRect& rect, UiRect& uv) const {
    if (type != ImageType::Filled) return;
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const bool fromFarEdge = fillOrigin == FillOrigin::Right;  // Right and Top share the value
    const float cut = 1.0f - fillAmount_;
    if (fromFarEdge) {
        // Size 200 at fill 0.25: min moves by 150 and size becomes 50.
        rect.min[axis] += rect.size[axis] * cut;
        uv.min[axis] += uv.size[axis] * cut;
    }
    rect.size[axis] *= fillAmount_;
    uv.size[axis] *= fillAmount_;
}

}  // namespace engine
