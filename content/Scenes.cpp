#include "content/Scenes.h"

#include "content/GameplayTemplates.h"
#include "content/SceneBuilders.h"
#include "content/ShopScenes.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
    auto groundMaterial = std::make_shared<engine::Material>("Ground", EnvironmentGroundColor(0));
    engine.RegisterScene(kBootSceneName, [](engine::Scene&) { BuildBootScene(); });
    engine.RegisterScene(kGameplaySceneName, [groundMaterial](engine::Scene&) { BuildGameplayScene(groundMaterial); });
    engine.RegisterScene(kUpgradeSceneName, [](engine::Scene&) { BuildUpgradeScene(); });
    engine.RegisterScene(kCharacterSceneName, [](engine::Scene&) { BuildCharacterScene(); });
}

}  // namespace content
