#pragma once
// The player's car of the gameplay scene: tag "Player", a kinematic body, a trigger mesh
// collider, the displayed body, the PlayerController with its references, and as children the
// two trail anchors and the three effects (star and aura while healing, fire on the wreck).
// It is drawn as the hatchback until its start step dresses it, and moves its trail anchors, as
// the chosen character. The scene builder and the vehicle tests build it here.
//
//   SceneObject& car = MakePlayerCar();   // at (0, 0, layout::kPlayerStartZ)

#include "engine/core/SceneObject.h"

namespace content {

engine::SceneObject& MakePlayerCar();

}  // namespace content
