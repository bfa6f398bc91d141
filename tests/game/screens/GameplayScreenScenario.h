#pragma once
// The gameplay screen's scenario fixture: the real gameplay scene with the UI's pointer routing,
// a clock set by hand (the daily reward timer reads it), a recording URL opener, a temporary
// store and the recording audio back end. Buttons are pressed by name, at their centre on the
// screen, the way a finger presses them.

#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"
#include "engine/platform/OpenUrl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/screens/UIManager.h"
#include "game/services/CoinManager.h"
#include "game/services/DailyRewardManager.h"
#include "tests/game/GameTestSupport.h"

namespace screentest {

class GameplayScreenScenario : public gametest::GameScenario {
protected:
    GameplayScreenScenario() { engine.AddSubsystem(std::make_unique<engine::UiInput>()); }

    UIManager& Ui() { return *UIManager::Instance(); }
    VantryGames::CoinManager& Wallet() { return *VantryGames::ServicesManager::Instance()->CoinManager(); }
    VantryGames::DailyRewardManager& DailyReward() { return *VantryGames::ServicesManager::Instance()->DailyRewardManager(); }

    // The object of that name in the scene, active or not (the screen hides most of its panels).
    static engine::SceneObject& Object(const std::string& name) {
        engine::SceneObject* canvas = engine::SceneObject::Find("GameplayCanvas");
        if (canvas == nullptr) throw std::runtime_error("no GameplayCanvas in the scene");
        std::vector<engine::RectTransform*> rects;
        canvas->GetComponentsInChildren(rects, true);
        for (engine::RectTransform* rect : rects) {
            if (rect->Owner().Name() == name) return rect->Owner();
        }
        throw std::runtime_error("no UI object named " + name);
    }
    static bool Shown(const std::string& name) { return Object(name).ActiveInHierarchy(); }
    static const std::string& TextOf(const std::string& name) { return Object(name).GetComponent<engine::Text>()->text; }
    static engine::Button& ButtonOf(const std::string& name) { return *Object(name).GetComponent<engine::Button>(); }

    // A press and release at the centre of the named control (two frames).
    void TapOn(const std::string& name) {
        ASSERT_TRUE(Shown(name)) << name << " is not on screen";
        driver.Tap(Object(name).GetComponent<engine::RectTransform>()->RectInScreen().Center());
    }

    int OneShots(const std::string& clipName) const { return static_cast<int>(audio->OneShotScales(clipName).size()); }

    // From the title menu into a run and out of it: the game-over panel is up afterwards.
    void PlayThenGameOver() {
        TapOn("PlayBtn");
        driver.RunSeconds(1.0);
        Game().GameOver();
        driver.RunSeconds(UIManager::kPanelDelaySeconds + 0.05);
    }

    engine::ManualClock clock{engine::DateTime::FromUtc(2024, 1, 1)};
    engine::RecordingUrlOpener urls;
    engine::ScopedUrlOpener useRecordedUrls{urls};
};

}  // namespace screentest
