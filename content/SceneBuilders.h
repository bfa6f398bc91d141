#pragma once
// The builders behind content::RegisterScenes; each creates its scene's objects in the scene
// being loaded.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"

namespace content {

void BuildBootScene();
// groundMaterial and backgroundMusic outlive the scene: they are made once per registration.
void BuildGameplayScene(const std::shared_ptr<engine::Material>& groundMaterial,
                        const engine::AudioClipRef& backgroundMusic);

}  // namespace content
