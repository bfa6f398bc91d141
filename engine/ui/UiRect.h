#pragma once
// Rectangles and placements of the UI layer, in canvas units or screen pixels (origin at the
// bottom-left corner, y up, like the pointer).
//
//   UiRect button{{100, 200}, {300, 120}};   // min corner and size
//   button.Contains({250, 260});             // true: edges count as inside

#include "engine/core/Math.h"

namespace engine {

struct UiRect {
    Vector2 min{0.0f};
    Vector2 size{0.0f};

    Vector2 Max() const { return min + size; }
    Vector2 Center() const { return min + size * 0.5f; }
    bool Contains(Vector2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;

    // The overlap of two rectangles; of size 0 (at the nearer edges) when they do not overlap.
    static UiRect Intersection(const UiRect& a, const UiRect& b) {
        const Vector2 low = glm::max(a.min, b.min);
        const Vector2 high = glm::max(low, glm::min(a.Max(), b.Max()));
        return {low, high - low};
    }
};

// Where one rectangle sits on its canvas: its own rectangle around its pivot, and the pivot's
// place, turn and scale in canvas units (the turn and scale of its parents included).
struct UiPlacement {
    UiRect localRect;             // canvas units, origin at the pivot, before turn and scale
    Vector2 pivotInCanvas{0.0f};  // canvas units
    float rotationDegrees = 0.0f; // counter-clockwise on screen
    Vector2 scale{1.0f};

    Vector2 LocalToCanvas(Vector2 localPoint) const;
    // False when the scale is zero on an axis (nothing can lie inside such a rectangle).
    bool CanvasToLocal(Vector2 canvasPoint, Vector2& localPoint) const;
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;
    UiRect BoundsInCanvas() const;  // axis-aligned box around the turned, scaled rectangle
};

}  // namespace engine
