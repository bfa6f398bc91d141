#include "content/Scenes.h"
#include "content/SceneBuilders.h"
#include "content/ScreenWidgets.h"
#include "content/UiSprites.h"
#include "engine/core/SceneObject.h"
#include "game/flow/InitLoader.h"

namespace content {

namespace w = widgets;

// The two seconds before the road: the game's name over the screens' backdrop, not a black window.
void BuildBootScene() {
    w::MakeScreenCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    engine::Canvas& canvas = w::MakeScreenCanvas("BootCanvas", 0);
    engine::Transform& root = canvas.GetTransform();
    w::MakeScreenBackground(root);
    w::MakeShadowedLabel("Title", root, {0.0f, 620.0f}, {1000.0f, 240.0f}, "SWERVE", 200.0f,
                         engine::Color{0.98f, 0.6f, 0.15f, 1.0f});
    w::MakeIcon("Car", root, {0.0f, 0.0f}, 320.0f, UiSprites::Get().characters);
    w::MakeLabel("Loading", root, {0.0f, -700.0f}, {900.0f, 90.0f}, "LOADING...", 56.0f,
                 engine::Color{1.0f, 1.0f, 1.0f, 0.7f});

    auto& loader = engine::SceneObject::Create("InitLoader").AddComponent<InitLoader>();
    loader.mainSceneName = kGameplaySceneName;
}

}  // namespace content
