#pragma once
// One environment of the scenery: the ground piece templates (or, in the road builder's
// run-time copy, the pools of ground pieces made from them) of each side of the road, and the
// colour that the shared ground material blends to while the environment is current.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

struct EnvironmentData {
    std::vector<engine::Ref<engine::SceneObject>> listLeftGround;   // left of the road (-x)
    std::vector<engine::Ref<engine::SceneObject>> listRightGround;  // right of the road (+x)
    engine::Color groundColor{0.0f, 0.0f, 0.0f, 0.0f};
};
