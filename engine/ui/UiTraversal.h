#pragma once
// The walk that drawing and pointer routing share: active canvases from the bottom (lowest sort
// order, then creation order) to the top, and inside each canvas its active objects parent
// first, children in sibling order, so that later entries lie above earlier ones.

#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class SceneObject;

struct UiNode {
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;
    bool hasRect = false;       // a RectTransform (or the canvas itself) gives it a rectangle
    UiPlacement placement;      // its own, or the nearest rectangle's above when hasRect is false
    float alpha = 1.0f;         // product of the CanvasGroups above
    bool interactable = true;   // no CanvasGroup above forbids interaction
    bool blocksRaycasts = true; // no CanvasGroup above lets presses through
    std::optional<UiRect> clipInCanvas;  // a RectMask on it or above: what it draws and takes is cut to this
};

class UiTraversal {
public:
    // Fills `canvases` (its room is kept, so a reused vector costs no allocation a frame).
    static void CanvasesInDrawOrder(std::vector<Canvas*>& canvases);
    // Visits the canvas's object and its active subtree; a canvas nested inside is left to its own walk.
    static void Walk(Canvas& canvas, const std::function<void(const UiNode&)>& visit);
};

}  // namespace engine
