#pragma once
// What the CanvasGroups above an object allow: its alpha, interaction and raycasts. Only
// enabled groups count; a group on the object itself counts too.

#include "engine/core/Transform.h"

namespace engine {

class UiGroups {
public:
    static float Alpha(const Transform& node);             // product of the groups' alphas
    static bool AllowInteraction(const Transform& node);   // no group above is non-interactable
    static bool AllowRaycasts(const Transform& node);      // no group above stops raycasts
};

}  // namespace engine
