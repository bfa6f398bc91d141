/*
 * Works out what the CanvasGroups on a node and its ancestors permit, by walking the parent chain
 * afresh on each call and folding the enabled groups into one result.
 */
#include "engine/ui/UiGroups.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

template <class Visit>
void ForEachEnabledGroup(const Transform& node, Visit&& visit) {
    for (const Transform* at = &node; at != nullptr; at = at->Parent()) {
        const CanvasGroup* group = at->Owner().GetComponent<CanvasGroup>();
        if (group != nullptr && group->Enabled()) visit(*group);
    }
}

}  // namespace

float UiGroups::Alpha(const Transform& node) {
    float alpha = 1.0f;
    // Nested usable alphas of 0.5 and 0.5 give 0.25; with no enabled group the result stays 1.
    ForEachEnabledGroup(node, [&](const CanvasGroup& group) { alpha *= group.UsableAlpha(); });
    return alpha;
}

bool UiGroups::AllowInteraction(const Transform& node) {
    bool allowed = true;
    // One refusal settles the answer, and no group nearer the node can lift it.
    ForEachEnabledGroup(node, [&](const CanvasGroup& group) { allowed = allowed && group.interactable; });
    return allowed;
}

bool UiGroups::AllowRaycasts(const Transform& node) {
    bool allowed = true;
    ForEachEnabledGroup(node, [&](const CanvasGroup& group) { allowed = allowed && group.blocksRaycasts; });
    return allowed;
}

}  // namespace engine
