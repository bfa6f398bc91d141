/*
 * Flattens a canvas into a sequence of UiNode values handed to a callback. Walk seeds the root
 * node from the canvas, and WalkChildren copies the parent's node for each child before adjusting
 * it, so placement, alpha, flags and clip pass down by value and siblings can't affect one
 * another. Nothing is kept between walks.
 */
#include "engine/ui/UiTraversal.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/StableSortInPlace.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGroups.h"

namespace engine {
namespace {

void ApplyOwnGroup(const SceneObject& object, UiNode& node) {
    const CanvasGroup* group = object.GetComponent<CanvasGroup>();
    if (group == nullptr || !group->Enabled()) return;
    // Factors multiply down the tree: 0.5 inherited and 0.5 here leave 0.25.
    node.alpha *= group->UsableAlpha();
    node.interactable = node.interactable && group->interactable;
    node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
}

void ApplyOwnMask(const SceneObject& object, UiNode& node) {
    const RectMask* mask = object.GetComponent<RectMask>();
    // Without its own rectangle the node still carries an ancestor's placement, which would give
    // the wrong bounds.
    if (mask == nullptr || !mask->Enabled() || !node.hasRect) return;
    const UiRect bounds = node.placement.BoundsInCanvas();
    // Intersecting means a nested mask can narrow the inherited clip but never widen it.
    node.clipInCanvas = node.clipInCanvas ? UiRect::Intersection(*node.clipInCanvas, bounds) : bounds;
}

void WalkChildren(const UiNode& parent, const std::function<void(const UiNode&)>& visit) {
    const Transform& transform = parent.object->GetTransform();
    // By index: the count is read each time, and a visit never adds or removes children.
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        SceneObject& child = transform.GetChild(i).Owner();
        // Skipping here also skips the child's whole subtree, since the recursion is below.
        if (child.IsDestroyed() || !child.ActiveInHierarchy()) continue;
        if (child.GetComponent<Canvas>() != nullptr) continue;  // a root of its own
        UiNode node = parent;
        node.object = &child;
        if (const RectTransform* rect = child.GetComponent<RectTransform>()) {
            node.hasRect = true;
            node.placement = rect->PlacementIn(parent.placement);
        } else {
            node.hasRect = false;
        }
        ApplyOwnGroup(child, node);
        ApplyOwnMask(child, node);
        visit(node);
        WalkChildren(node, visit);
    }
}

}  // namespace

void UiTraversal::CanvasesInDrawOrder(std::vector<Canvas*>& canvases) {
    canvases.clear();
    RenderRegistry<Canvas>::ForEachActive([&](Canvas& canvas) { canvases.push_back(&canvas); });
    // Stability keeps registry order among equals: sort orders 1, 0, 1 come out as second, first,
    // third.
    StableSortInPlace(canvases, [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
}

void UiTraversal::Walk(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
    SceneObject& object = canvas.Owner();
    UiNode root;
    root.object = &object;
    root.canvas = &canvas;
    root.hasRect = true;
    root.placement = canvas.RootPlacement();
    // Group state comes from UiGroups here, so ApplyOwnGroup runs only for descendants.
    root.alpha = UiGroups::Alpha(object.GetTransform());
    root.interactable = UiGroups::AllowInteraction(object.GetTransform());
    root.blocksRaycasts = UiGroups::AllowRaycasts(object.GetTransform());
    ApplyOwnMask(object, root);
    visit(root);
    WalkChildren(root, visit);
}

}  // namespace engine
