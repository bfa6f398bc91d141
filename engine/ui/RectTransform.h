#pragma once
// The rectangle of a UI object, laid out against its parent's rectangle (or the canvas's whole
// area) by anchors, pivot, anchored position and size delta, in canvas units.
//
//   RectTransform& bar = RectTransform::CreateUiObject("HealthBar", canvasObject.GetTransform());
//   bar.anchorMin = bar.anchorMax = {0.5f, 1.0f};   // top centre of the parent
//   bar.pivot = {0.5f, 1.0f};
//   bar.anchoredPosition = {0, -40};                // 40 units below the top edge
//   bar.sizeDelta = {600, 50};
//
// Layout: the anchors are fractions of the parent's rectangle; the rectangle's size is the
// distance between the anchors plus sizeDelta (negative results read as 0), and its pivot lies
// at the anchors' point chosen by the pivot fractions, moved by anchoredPosition. With both
// anchors at one point sizeDelta is the size; stretched anchors make sizeDelta a margin.
// The object's Transform adds its local z rotation (degrees, counter-clockwise) and its x/y
// scale about the pivot, inherited by the children; its local position is not used.
// Objects without a RectTransform between two rectangles are passed through.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    // A new object under parent (an active-scene root when parent is null) with a RectTransform.
    static RectTransform& CreateUiObject(std::string name, Transform* parent = nullptr);

    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0.0f};  // canvas units from the anchors' point to the pivot
    Vector2 sizeDelta{100.0f};       // canvas units

    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }

    Canvas* GetCanvas() const;             // the nearest canvas on this object or above; may be null
    UiPlacement Placement() const;         // through the parent chain; the screen with scale 1 without a canvas
    UiPlacement PlacementIn(const UiPlacement& parent) const;  // laid out against a parent's placement
    UiRect RectInCanvas() const;           // axis-aligned bounds, canvas units
    UiRect RectInScreen() const;           // axis-aligned bounds, screen pixels
    bool ContainsScreenPoint(Vector2 screenPixels) const;
};

}  // namespace engine
