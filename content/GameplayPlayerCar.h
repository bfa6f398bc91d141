#pragma once
// The player's car of the gameplay scene: tag "Player", a kinematic body, a trigger mesh
// collider, the displayed body, the PlayerController with its references, and as children the
// two trail anchors and the three effects (star and aura while healing, fire on the wreck).
// The car's look and trail anchors are replaced by the chosen character's at its start step.

#include "content/GameplayTemplates.h"
#include "engine/core/SceneObject.h"

namespace content {

engine::SceneObject& MakePlayerCar(const GameplayMaterials& materials);

}  // namespace content
