/*
 * Turns anchors and pivots into rectangles on the canvas. Placement climbs to the nearest canvas,
 * then lays each rectangle out inside the one above with PlacementIn; the canvas and screen
 * queries build on its result. Nothing is cached here, so each query walks the parents again and
 * sees current values.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

float ScaleOf(const Canvas* canvas) { return canvas != nullptr ? canvas->ScaleFactor() : 1.0f; }

}  // namespace

RectTransform& RectTransform::CreateUiObject(std::string name, Transform* parent) {
    SceneObject& object = SceneObject::Create(std::move(name));
    if (parent != nullptr) object.GetTransform().SetParent(parent, false);
    return object.AddComponent<RectTransform>();
}

Canvas* RectTransform::GetCanvas() const {
    for (const Transform* node = &GetTransform(); node != nullptr; node = node->Parent()) {
        if (Canvas* canvas = node->Owner().GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

UiPlacement RectTransform::PlacementIn(const UiPlacement& parent) const {
    const UiRect& parentRect = parent.localRect;
    const Vector2 anchorMinPoint = parentRect.min + anchorMin * parentRect.size;
    const Vector2 anchorMaxPoint = parentRect.min + anchorMax * parentRect.size;
    // On x, a parent from 0 to 1000 with anchors 0.2 and 0.8 and sizeDelta -100 gives points 200
    // and 800 and size 500; a centred pivot lands at 500, so the rectangle spans 250 to 750.
    const Vector2 size = glm::max(anchorMaxPoint - anchorMinPoint + sizeDelta, Vector2(0.0f));
    const Vector2 pivotInParent = anchorMinPoint + (anchorMaxPoint - anchorMinPoint) * pivot + anchoredPosition;

    const Transform& transform = GetTransform();
    UiPlacement placement;
    placement.localRect = {-pivot * size, size};
    placement.pivotInCanvas = parent.LocalToCanvas(pivotInParent);
    placement.rotationDegrees = parent.rotationDegrees + transform.LocalEulerAngles().z;
    placement.scale = parent.scale * Vector2(transform.LocalScale());
    return placement;
}

UiPlacement RectTransform::Placement() const {
    // Rectangles from this one up to the canvas (or the top), then laid out downwards.
    std::vector<const RectTransform*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* node = &GetTransform(); node != nullptr; node = node->Parent()) {
        SceneObject& object = node->Owner();
        // Stops before adding the canvas object's own RectTransform, since RootPlacement stands
        // for that object.
        if ((canvas = object.GetComponent<Canvas>()) != nullptr) break;
        if (const RectTransform* rect = object.GetComponent<RectTransform>()) chain.push_back(rect);
    }
    UiPlacement placement;
    if (canvas != nullptr) {
        placement = canvas->RootPlacement();
    } else {
        // Pixels serve as units here, matching the scale of 1 that ScaleOf gives without a canvas.
        placement.localRect = {Vector2(0.0f), Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()))};
    }
    // Topmost first, as each PlacementIn needs its parent's finished placement.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) placement = (*it)->PlacementIn(placement);
    return placement;
}

UiRect RectTransform::RectInCanvas() const { return Placement().BoundsInCanvas(); }

UiRect RectTransform::RectInScreen() const {
    const float scale = ScaleOf(GetCanvas());
    const UiRect canvasRect = RectInCanvas();
    return {canvasRect.min * scale, canvasRect.size * scale};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPixels) const {
    // At scale 2, pixel 400 is tested as canvas unit 200.
    return Placement().ContainsCanvasPoint(screenPixels / ScaleOf(GetCanvas()));
}

}  // namespace engine
