// End to end: the real game in a real window (SDL's offscreen driver), driven through SDL's event
// queue as a player would: the pause panel opened by the HUD's button, by Escape and by the
// window losing focus, holding game time, the run and the sound until RESUME; HOME ending the
// run as a crash does; and the first-run hint, shown on a fresh data folder until the first
// turn and never on the next start of the game.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "apps/swerve/GameStartup.h"
#include "tests/apps/swerve/WindowedGameSupport.h"
#include "tests/support/SdlTestEvents.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlWindowSurface.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/platform/Window.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/SteerHint.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"

namespace {

using engine::Vector2;

class PauseAndHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = windowedtest::MakeGameFolder("swerve-pause");
        StartGame();
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(folder_);
    }

    void StartGame() {
        game_.reset();
        std::string error;
        game_ = windowedtest::StartGame(folder_, "Gameplay", &error);
        ASSERT_NE(game_, nullptr) << error;
        ASSERT_NE(game_->Window(), nullptr);
    }

    bool RunUntil(const std::function<bool()>& condition, int maxFrames) {
        return windowedtest::RunUntil(*game_, condition, maxFrames);
    }

    Uint32 WindowId() const { return SDL_GetWindowID(engine::SdlWindowHandle(*game_->Window())); }

    // A left click on the named object's centre: down in one frame, up in the next.
    void Click(const std::string& name) {
        const engine::SceneObject* object = engine::SceneObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        const Vector2 centre = object->GetComponent<engine::RectTransform>()->RectInScreen().Center();
        ASSERT_NE(engine::UiInput::HitAt(centre).control, nullptr) << name << " takes no press where it is drawn";
        for (const bool down : {true, false}) {
            sdltest::PushMouseButton(WindowId(), down, static_cast<int>(centre.x),
                                     game_->Window()->DrawableHeight() - 1 - static_cast<int>(centre.y));
            game_->RunFrames(1);
        }
    }
    void Key(SDL_Keycode key, bool down) { sdltest::PushKey(WindowId(), down, key); }
    void Focus(bool gained) {
        sdltest::PushWindowEvent(WindowId(), gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    }

    static bool Shown(const char* name) {
        const engine::SceneObject* object = engine::SceneObject::Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }
    static GameState State() { return GameManager::Instance()->GameState(); }
    static int Score() { return VantryGames::ServicesManager::Instance()->ScoreManager()->Score(); }
    static float CarZ() { return PlayerController::Instance()->GetTransform().Position().z; }
    static bool SoundHeld() { return engine::AudioSubsystem::Find()->Backend().OutputPaused(); }

    void PlayARun() {
        ASSERT_TRUE(RunUntil([] { return Shown("PlayBtn"); }, 120));
        game_->RunFrames(30);
        Click("PlayBtn");
        ASSERT_TRUE(RunUntil([] { return State() == GameState::Playing; }, 10));
        ASSERT_TRUE(RunUntil([] { return engine::Time::GameTime() > 3.5 && Score() >= 3; }, 2000));
    }

    std::filesystem::path folder_;
    std::unique_ptr<swerve::Game> game_;
};

enum class Trigger { PauseButton, Escape, FocusLost };

TEST_F(PauseAndHintTest, EachTriggerOpensThePausePanelThatHoldsTheRunUntilResumeWhichGoesOnWithNoTimeLost) {
    PlayARun();
    for (const Trigger trigger : {Trigger::PauseButton, Trigger::Escape, Trigger::FocusLost}) {
        SCOPED_TRACE(static_cast<int>(trigger));
        ASSERT_TRUE(Shown("PauseBtn"));
        ASSERT_FALSE(Shown("PauseUI"));
        // A point of the score clock, then a third of a second into the next one.
        const int before = Score();
        ASSERT_TRUE(RunUntil([&] { return Score() != before; }, 2000));
        const double tickAt = engine::Time::GameTime();
        ASSERT_TRUE(RunUntil([&] { return engine::Time::GameTime() >= tickAt + 0.33; }, 2000));
        switch (trigger) {
            case Trigger::PauseButton: Click("PauseBtn"); break;
            case Trigger::Escape: Key(SDLK_ESCAPE, true); Key(SDLK_ESCAPE, false); break;
            case Trigger::FocusLost: Focus(false); break;
        }
        ASSERT_TRUE(RunUntil([] { return Shown("PauseUI"); }, 3));
        game_->RunFrames(1);
        const double pausedAt = engine::Time::GameTime();
        const float carZ = CarZ();
        const int score = Score();
        EXPECT_TRUE(SoundHeld());
        game_->RunFrames(90);
        if (trigger == Trigger::FocusLost) {
            // Back in sight, the panel stays and so does the stillness, until RESUME.
            Focus(true);
            game_->RunFrames(60);
            EXPECT_FALSE(game_->Window()->Paused());
        }
        EXPECT_TRUE(Shown("PauseUI"));
        EXPECT_EQ(engine::Time::GameTime(), pausedAt);
        EXPECT_EQ(CarZ(), carZ);
        EXPECT_EQ(Score(), score);
        EXPECT_TRUE(SoundHeld());
        EXPECT_EQ(State(), GameState::Playing);

        Click("ResumeBtn");
        EXPECT_FALSE(Shown("PauseUI"));
        EXPECT_FALSE(SoundHeld());
        // The score clock's second goes on where it stopped: the next point comes a second of
        // game time after the last, not at once for the time the panel was up.
        ASSERT_TRUE(RunUntil([&] { return Score() != score; }, 2000));
        EXPECT_EQ(Score(), score + 1);
        EXPECT_NEAR(engine::Time::GameTime(), tickAt + 1.0, 0.15);
        EXPECT_GT(CarZ(), carZ);
    }
}

TEST_F(PauseAndHintTest, EscapeOnThePanelResumesAndHomeEndsTheRunAsACrashWouldKeepingTheBestScore) {
    PlayARun();
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    ASSERT_TRUE(RunUntil([] { return Shown("PauseUI"); }, 3));
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    ASSERT_TRUE(RunUntil([] { return !Shown("PauseUI"); }, 3)) << "the back signal on the panel resumes";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    Click("PauseBtn");
    ASSERT_TRUE(Shown("PauseUI"));
    const int score = Score();
    Click("HomeBtn");
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_TRUE(static_cast<bool>(GameManager::isRestart));
    EXPECT_FALSE(Shown("PauseUI"));
    EXPECT_FALSE(SoundHeld());
    EXPECT_EQ(engine::PlayerStore().GetInt(VantryGames::ScoreManager::BESTSCORE, -1), score);
    ASSERT_TRUE(RunUntil([] { return Shown("RestartBtn"); }, 120)) << "the game-over panel follows, as after a crash";
    EXPECT_FALSE(Shown("PauseBtn"));
    // With the run over, neither the back signal nor losing focus brings the panel.
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    Focus(false);
    game_->RunFrames(5);
    EXPECT_FALSE(Shown("PauseUI"));
}

TEST_F(PauseAndHintTest, TheSteerHintShowsOnAFreshInstallUntilTheFirstTurnAndNeverOnTheNextStart) {
    ASSERT_FALSE(SteerHint::Seen());
    ASSERT_TRUE(RunUntil([] { return Shown("PlayBtn"); }, 120));
    EXPECT_FALSE(Shown("SteerHintUI")) << "not over the title menu";
    game_->RunFrames(30);
    Click("PlayBtn");
    ASSERT_TRUE(RunUntil([] { return Shown("SteerHintUI"); }, 5));
    game_->RunFrames(120);
    EXPECT_TRUE(Shown("SteerHintUI")) << "it waits for the player";
    EXPECT_FALSE(SteerHint::Seen());
    // Stored as not seen while the scene loaded: the first turn rewrites a value in play.
    EXPECT_EQ(engine::PlayerStore().GetInt(SteerHint::kSeenKey, -1), 0);

    Key(SDLK_RIGHT, true);
    ASSERT_TRUE(RunUntil([] { return !Shown("SteerHintUI"); }, 5));
    Key(SDLK_RIGHT, false);
    EXPECT_TRUE(SteerHint::Seen());
    game_->RunFrames(30);
    EXPECT_FALSE(Shown("SteerHintUI"));

    StartGame();  // the second run of the install, from the same data folder
    ASSERT_TRUE(SteerHint::Seen());
    ASSERT_TRUE(RunUntil([] { return Shown("PlayBtn"); }, 120));
    game_->RunFrames(30);
    Click("PlayBtn");
    ASSERT_TRUE(RunUntil([] { return State() == GameState::Playing; }, 10));
    EXPECT_FALSE(RunUntil([] { return Shown("SteerHintUI"); }, 120));
}

}  // namespace
