#include "game/player/TrailRemover.h"

#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"

void TrailRemover::OnEnable() {
    // A component switched on in the middle of a frame gets its first late update only in the
    // next one: the car may have let go of the trail by then.
    wasAttached_ = GetTransform().Parent() != nullptr;
    if (!stoppedEmitting_) return;
    stoppedEmitting_ = false;
    if (engine::TrailRenderer* trail = GetComponent<engine::TrailRenderer>()) trail->emitting = true;
}

void TrailRemover::LateUpdate() {
    if (GetTransform().Parent() != nullptr) {
        wasAttached_ = true;
        return;
    }
    if (!wasAttached_) return;
    engine::TrailRenderer* trail = GetComponent<engine::TrailRenderer>();
    // Left behind, the trail no longer moves: it stops recording so that its points can run out.
    if (trail != nullptr && trail->emitting) {
        trail->emitting = false;
        stoppedEmitting_ = true;
    }
    if (trail == nullptr || trail->Points().empty()) Owner().SetActive(false);
}
