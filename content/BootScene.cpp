#include "content/Scenes.h"
#include "content/SceneBuilders.h"
#include "engine/core/SceneObject.h"
#include "game/flow/InitLoader.h"

namespace content {

void BuildBootScene() {
    auto& loader = engine::SceneObject::Create("InitLoader").AddComponent<InitLoader>();
    loader.mainSceneName = kGameplaySceneName;
}

}  // namespace content
