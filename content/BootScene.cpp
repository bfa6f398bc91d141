#include "content/Scenes.h"
#include "content/SceneBuilders.h"
#include "content/ScreenWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Animator.h"
#include "game/flow/InitLoader.h"

namespace content {

namespace w = widgets;

// The two seconds before the road: the game's name under the sky, not a black window. The
// first frames are the sky alone (no text to rasterise holds the window's first picture up);
// the name fades in over it.
void BuildBootScene() {
    w::MakeScreenCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    engine::Canvas& canvas = w::MakeScreenCanvas("BootCanvas", 0);
    engine::RectTransform& splash = w::MakeFullRect("Splash", canvas.GetTransform());
    engine::Transform& root = splash.GetTransform();
    w::MakeShadowedLabel("Title", root, {0.0f, 620.0f}, {1000.0f, 240.0f}, "SWERVE", 200.0f,
                         engine::Color{0.98f, 0.6f, 0.15f, 1.0f});
    w::MakeLabel("Loading", root, {0.0f, -700.0f}, {900.0f, 90.0f}, "LOADING...", 56.0f,
                 engine::Color{0.12f, 0.2f, 0.4f, 0.8f});
    engine::AnimatorState fadeIn{"FadeIn"};
    fadeIn.alpha = {{0.0f, 0.0f}, {0.05f, 0.0f}, {0.45f, 1.0f}};
    auto& animator = splash.Owner().AddComponent<engine::Animator>();
    animator.AddState(fadeIn);
    animator.Play("FadeIn");

    auto& loader = engine::SceneObject::Create("InitLoader").AddComponent<InitLoader>();
    loader.mainSceneName = kGameplaySceneName;
}

}  // namespace content
