/*
 * Start only launches a routine, which waits and then loads the configured scene.
 */
#include "game/flow/InitLoader.h"

#include "engine/core/Scene.h"

void InitLoader::Start() { StartRoutine(LoadMainScene()); }

engine::Routine InitLoader::LoadMainScene() {
    co_await engine::WaitForSeconds(kBootWaitSeconds);
    engine::SceneManager::LoadScene(mainSceneName);
}
