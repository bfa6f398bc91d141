#pragma once
// The game's scenes, registered on an engine by name:
//
//   engine::Engine engine;
//   content::RegisterScenes(engine);
//   engine.LoadSceneNow(content::kBootSceneName);   // 2 s later: "Gameplay"
//
// "Boot" holds the InitLoader; "Gameplay" the registry with its services, the player's car,
// the game controller with its templates and environments, the road's first segment, the
// recycler and the main camera. The shared ground material is made once per registration, so
// its colour carries over from one gameplay scene to the next, as the road builder expects.
// A tuning installed on the engine before registration (content/tuning/SceneTuning.h) is put
// onto each scene's editor values as it is built.

#include "engine/core/Engine.h"
#include "game/flow/SceneNames.h"

namespace content {

inline constexpr const char* kBootSceneName = scenes::kBoot;
inline constexpr const char* kGameplaySceneName = scenes::kGameplay;

void RegisterScenes(engine::Engine& engine);

}  // namespace content
