#pragma once
// The builders behind content::RegisterScenes; each creates its scene's objects in the scene
// being loaded.

#include <memory>

#include "engine/render/Material.h"

namespace content {

void BuildBootScene();
// groundMaterial outlives the scene: it is made once per registration.
void BuildGameplayScene(const std::shared_ptr<engine::Material>& groundMaterial);

}  // namespace content
