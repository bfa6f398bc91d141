#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"

namespace engine {
namespace {

float UsableSide(float side) { return std::isfinite(side) ? std::max(side, 1.0f) : 1.0f; }
float UsableMatch(float match) { return std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f; }

}  // namespace

float Canvas::ScaleFactor() const {
    const float widthRatio = static_cast<float>(Screen::Width()) / UsableSide(referenceResolution.x);
    const float heightRatio = static_cast<float>(Screen::Height()) / UsableSide(referenceResolution.y);
    if (screenMatch == CanvasScreenMatch::Expand) return std::min(widthRatio, heightRatio);
    const float match = UsableMatch(matchWidthOrHeight);
    // Blending in log space keeps the scale symmetric: a screen twice as wide and half as tall
    // as the reference scales by 1 at 0.5, where a plain average would scale by 1.25.
    const float logScale = std::log2(widthRatio) * (1.0f - match) + std::log2(heightRatio) * match;
    return std::exp2(logScale);
}

Vector2 Canvas::SizeInCanvasUnits() const {
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPixels) const { return screenPixels / ScaleFactor(); }

Vector2 Canvas::CanvasToScreen(Vector2 canvasUnits) const { return canvasUnits * ScaleFactor(); }

UiPlacement Canvas::RootPlacement() const {
    UiPlacement root;
    root.localRect = {Vector2(0.0f), SizeInCanvasUnits()};
    return root;
}

}  // namespace engine
