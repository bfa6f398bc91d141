/*
 * Ties each scene name to a function that builds the scene when it is loaded, so registration
 * itself creates no scene objects, only the ground material.
 */
#include "content/Scenes.h"

#include "content/GameplayTemplates.h"
#include "content/SceneBuilders.h"
#include "content/ShopScenes.h"
#include "content/tuning/SceneTuning.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
    auto groundMaterial = std::make_shared<engine::Material>("Ground", EnvironmentGroundColor(0));
    // A tuning file (content/tuning/) overrides editor values once each scene is built.
    tuning::TuneGroundMaterial(*groundMaterial);
    engine.RegisterScene(kBootSceneName, [](engine::Scene&) { BuildBootScene(); });
    // The captured shared pointer keeps the material alive between loads. It is tuned before this
    // point, not in the callback, so a reload does not reset its colour.
    engine.RegisterScene(kGameplaySceneName, [groundMaterial](engine::Scene& scene) {
        BuildGameplayScene(groundMaterial);
        tuning::TuneGameplayScene(scene);
    });
    engine.RegisterScene(kUpgradeSceneName, [](engine::Scene& scene) {
        BuildUpgradeScene();
        tuning::TuneUpgradeScene(scene);
    });
    engine.RegisterScene(kCharacterSceneName, [](engine::Scene&) { BuildCharacterScene(); });
}

}  // namespace content
