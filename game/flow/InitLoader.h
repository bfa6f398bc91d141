#pragma once
// The boot scene's only behaviour: two seconds after the scene starts, it opens the main
// scene named by mainSceneName.
//
//   SceneObject::Create("InitLoader").AddComponent<InitLoader>().mainSceneName = scenes::kGameplay;

#include <string>

#include "engine/core/Component.h"

class InitLoader : public engine::Component {
public:
    static constexpr double kBootWaitSeconds = 2.0;  // of game time

    std::string mainSceneName;  // set in the scene

protected:
    void Start() override;

private:
    engine::Routine LoadMainScene();
};
