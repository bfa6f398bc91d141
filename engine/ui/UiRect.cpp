/*
 * Maps points between a rectangle's own frame and its canvas, and builds the hit test and the
 * bounding box on those mappings. Going out, a point is scaled, turned and then moved to the
 * pivot; coming back, the steps are undone in reverse order.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Vector2 Rotate(Vector2 point, float degrees) {
    if (degrees == 0.0f) return point;
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {point.x * c - point.y * s, point.x * s + point.y * c};
}

}  // namespace

Vector2 UiPlacement::LocalToCanvas(Vector2 localPoint) const {
    return pivotInCanvas + Rotate(localPoint * scale, rotationDegrees);
}

bool UiPlacement::CanvasToLocal(Vector2 canvasPoint, Vector2& localPoint) const {
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    // With pivot (100, 50), turn 90 and scale 2, canvas point (100, 56) gives offset (0, 6),
    // turned back (6, 0), local (3, 0).
    localPoint = Rotate(canvasPoint - pivotInCanvas, -rotationDegrees) / scale;
    // Dividing by a tiny scale can overflow to infinity, which is refused here.
    return std::isfinite(localPoint.x) && std::isfinite(localPoint.y);
}

bool UiPlacement::ContainsCanvasPoint(Vector2 canvasPoint) const {
    Vector2 local;
    return CanvasToLocal(canvasPoint, local) && localRect.Contains(local);
}

UiRect UiPlacement::BoundsInCanvas() const {
    const Vector2 corners[4] = {
        LocalToCanvas(localRect.min),
        LocalToCanvas({localRect.Max().x, localRect.min.y}),
        LocalToCanvas(localRect.Max()),
        LocalToCanvas({localRect.min.x, localRect.Max().y}),
    };
    // Starting from a corner rather than zero keeps the origin out of the box.
    Vector2 low = corners[0];
    Vector2 high = corners[0];
    for (const Vector2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    return {low, high - low};
}

}  // namespace engine
