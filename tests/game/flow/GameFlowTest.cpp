// The run's flow on the real scenes: boot, the state machine and its event, the singleton
// rule, restarts across scene loads, the score clock, delayed scene loads and the music.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "game/flow/InitLoader.h"
#include "game/services/CoinManager.h"
#include "game/services/SoundManager.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::SceneManager;
using engine::SceneObject;

class GameFlow : public gametest::GameScenario {
protected:
    // Records every GameStateChanged from here on.
    void Listen() {
        // The handler stays subscribed across scene loads within this engine. A second Listen in
        // one test would record each change twice.
        GameManager::GameStateChanged.Subscribe([this](GameState state) { raised.push_back(state); });
    }
    std::vector<GameState> raised;
};

TEST_F(GameFlow, TheBootSceneOpensTheGameplaySceneAfterTwoSeconds) {
    Open(content::kBootSceneName);
    // Read after the first frame, in which the boot scene's start steps ran, so the wait is
    // measured from there. The check below allows one frame of 1/60 s, because a load can only
    // happen on a frame.
    const double bootStart = engine::Time::GameTime();
    driver.RunSeconds(1.9);
    EXPECT_EQ(SceneManager::ActiveSceneName(), content::kBootSceneName);
    ASSERT_TRUE(driver.RunUntil([] { return SceneManager::ActiveSceneName() == content::kGameplaySceneName; }, 60));
    EXPECT_NEAR(engine::Time::GameTime() - bootStart, InitLoader::kBootWaitSeconds, 1.0 / 60.0 + 1e-9);
    // The new scene's objects exist after the load, but their start steps need a frame of their
    // own.
    driver.RunFrames(1);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(Game().GameState(), GameState::Prepare);  // before the first game over: the title menu waits
}

TEST_F(GameFlow, TheStartStepRaisesPrepareAndResetsTheRunsCounters) {
    // Loaded without Open, which would run the first frame: the handler has to be subscribed
    // before the start step raises Prepare.
    engine.LoadSceneNow(content::kGameplaySceneName);
    Listen();
    // A value other than 60, so that the check below proves that the start step sets the rate.
    engine::Time::SetTargetFrameRate(30);
    EXPECT_EQ(Game().GameState(), GameState::GameOver);  // a new controller, before its start step
    driver.RunFrames(1);
    EXPECT_EQ(raised, (std::vector<GameState>{GameState::Prepare}));
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_FALSE(Game().IsRevived());
    EXPECT_EQ(Score().Score(), 0);

    // The score keeper and the coin counter are reset again by the next scene's controller.
    Game().PlayingGame();
    VantryGames::ServicesManager::Instance()->CoinManager()->AddCoinsCount(10);
    // The score is 1 as soon as play starts and gains one after a full second, so 1.5 s gives 2.
    driver.RunSeconds(1.5);
    EXPECT_EQ(Score().Score(), 2);
    // No game over has happened, so the reopened scene stays in Prepare. Had it started play at
    // once, the score would already be 1 instead of 0.
    Game().LoadScene(content::kGameplaySceneName, 0.0f);
    driver.RunFrames(2);
    EXPECT_EQ(Score().Score(), 0);
    EXPECT_EQ(VantryGames::ServicesManager::Instance()->CoinManager()->CoinsCountOnGame(), 0);
}

TEST_F(GameFlow, EveryChangeOfStateIsRaisedOnceAndARepeatedValueRaisesNothing) {
    Open();
    Listen();
    // One row of the table: the operation to call, the state it must leave, and whether that call
    // must raise the event.
    struct Step {
        void (GameManager::*operation)();
        GameState expected;
        bool raises;
    };
    // The rows share one controller and run in order, so each starts from the state the row before
    // it left. Inserting or moving a row can change the raises value of the next one.
    const std::vector<Step> table{
        {&GameManager::PlayingGame, GameState::Playing, true},
        {&GameManager::PlayingGame, GameState::Playing, false},
        {&GameManager::Revive, GameState::Revive, true},
        {&GameManager::Revive, GameState::Revive, false},
        {&GameManager::SetContinueGame, GameState::Playing, true},
        {&GameManager::GameOver, GameState::GameOver, true},
        {&GameManager::GameOver, GameState::GameOver, false},
        {&GameManager::Revive, GameState::Revive, true},  // no operation tests the state it comes from
        {&GameManager::GameOver, GameState::GameOver, true},
        {&GameManager::PlayingGame, GameState::Playing, true},
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Comparing with the count before the call catches both a missing event and a doubled one.
        const std::size_t before = raised.size();
        (Game().*table[i].operation)();
        EXPECT_EQ(Game().GameState(), table[i].expected) << "step " << i;
        ASSERT_EQ(raised.size(), before + (table[i].raises ? 1u : 0u)) << "step " << i;
        if (table[i].raises) {
            EXPECT_EQ(raised.back(), table[i].expected) << "step " << i;
        }
    }
    // The table's last PlayingGame leaves both flags set; a revive and a game over are remembered
    // beyond the state changes that follow them.
    EXPECT_TRUE(Game().IsRevived());
    EXPECT_TRUE(GameManager::isRestart);
}

TEST_F(GameFlow, TwoGameOversRaiseOnceButScheduleTwoMusicStops) {
    Open();
    Game().PlayingGame();
    // The music starts about half a second after PlayingGame, so one second makes sure it is
    // playing before it is stopped.
    driver.RunSeconds(1.0);
    ASSERT_EQ(MusicPlays(), 1);
    Listen();
    Game().GameOver();
    Game().GameOver();
    EXPECT_EQ(raised, (std::vector<GameState>{GameState::GameOver}));
    // The second GameOver raises nothing but still starts a wait of its own. Both stops are due at
    // 0.5 s: none at 0.45 s, two at 0.55 s.
    driver.RunSeconds(0.45);
    EXPECT_EQ(MusicStops(), 0);
    driver.RunSeconds(0.1);
    EXPECT_EQ(MusicStops(), 2);
}

TEST_F(GameFlow, AMusicRoutineActsAfterItsWaitWhateverTheStateHasBecome) {
    Open();
    Game().PlayingGame();
    driver.RunSeconds(1.0);
    ASSERT_EQ(MusicPlays(), 1);
    auto* sounds = VantryGames::ServicesManager::Instance()->SoundManager();
    // Two waits overlap from here. Revive's stop is due 30 frames from now; SetContinueGame comes
    // 6 frames later, so its play is due at frame 36. Neither cancels the other.
    Game().Revive();
    driver.RunFrames(6);  // 0.1 s
    Game().SetContinueGame();
    driver.RunFrames(23);  // 0.483 s after Revive
    EXPECT_EQ(MusicStops(), 0);
    driver.RunFrames(1);  // 0.5 s: the stop of Revive, although the run is Playing again
    EXPECT_EQ(MusicStops(), 1);
    EXPECT_EQ(sounds->MusicState(), VantryGames::SoundManager::PlayingState::Stopped);
    driver.RunFrames(6);  // 0.6 s: the play of SetContinueGame
    EXPECT_EQ(MusicPlays(), 2);
    EXPECT_EQ(sounds->MusicState(), VantryGames::SoundManager::PlayingState::Playing);
}

TEST_F(GameFlow, WithoutABackgroundClipTheMusicRoutinesDoNothing) {
    Open();
    // Cleared after the scene is up but before the first PlayingGame, so both the play and the
    // stop routine meet the missing clip. Each one-second run outlasts their half-second wait.
    VantryGames::ServicesManager::Instance()->SoundManager()->background.clip = nullptr;
    Game().PlayingGame();
    driver.RunSeconds(1.0);
    Game().GameOver();
    driver.RunSeconds(1.0);
    EXPECT_EQ(MusicPlays(), 0);
    EXPECT_EQ(MusicStops(), 0);
}

TEST_F(GameFlow, TheNewestControllerWinsAndOnlyTheRegisteredOneClearsInstance) {
    Open();
    // These references turn false when their target is destroyed, so they can be tested after the
    // first controller is gone, where a plain pointer would dangle.
    engine::Ref<GameManager> first = Game();
    engine::Ref<SceneObject> firstObject = Game().Owner();
    auto& second = SceneObject::Create("SecondGame").AddComponent<GameManager>();
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstObject);  // its whole object went, at once
    EXPECT_EQ(GameManager::Instance(), &second);

    // A controller that never became Instance (its object was never active) leaves it alone.
    SceneObject& dormant = SceneObject::Create("DormantGame");
    // Must come before AddComponent: on an active object the new controller would register itself
    // and replace the second one.
    dormant.SetActive(false);
    dormant.AddComponent<GameManager>();
    SceneObject::Destroy(dormant);
    EXPECT_EQ(GameManager::Instance(), &second);

    SceneObject::Destroy(second.Owner());
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameFlow, AfterTheFirstGameOverEverySceneOpeningStartsPlayAtOnce) {
    Open();
    driver.RunSeconds(1.0);
    EXPECT_EQ(Game().GameState(), GameState::Prepare);  // waits for the Play button

    Game().PlayingGame();
    Game().Revive();
    Game().SetContinueGame();
    // Asserted here so that the false value after the reload shows a real reset and not a flag
    // that was never set.
    ASSERT_TRUE(Game().IsRevived());
    Game().GameOver();
    EXPECT_TRUE(GameManager::isRestart);

    Listen();
    Game().LoadScene(content::kGameplaySceneName, 0.0f);
    driver.RunFrames(2);  // the load at the end of one frame, the start steps in the next
    EXPECT_EQ(raised, (std::vector<GameState>{GameState::Prepare, GameState::Playing}));
    EXPECT_EQ(Game().GameState(), GameState::Playing);
    EXPECT_FALSE(Game().IsRevived());
    EXPECT_EQ(Player().PlayerState(), PlayerState::Living);  // the car was prepared first, then set driving

    // A trip through another scene and back opens the same way.
    raised.clear();
    Game().LoadScene(content::kBootSceneName, 0.0f);
    driver.RunFrames(1);
    ASSERT_EQ(SceneManager::ActiveSceneName(), content::kBootSceneName);
    // Covers the boot scene's two-second wait. The handler from Listen is still subscribed, so
    // raised collects the events of the new controller.
    driver.RunSeconds(2.1);
    ASSERT_EQ(SceneManager::ActiveSceneName(), content::kGameplaySceneName);
    driver.RunFrames(1);
    EXPECT_EQ(raised, (std::vector<GameState>{GameState::Prepare, GameState::Playing}));
    EXPECT_TRUE(GameManager::isRestart);  // nothing sets it back
}

TEST_F(GameFlow, AnotherEngineInTheProcessStartsFromTheProgramsFirstStateAndSharesNoEvent) {
    Open();
    Listen();
    Game().PlayingGame();
    Game().GameOver();
    ASSERT_TRUE(GameManager::isRestart);
    // Taken while this engine is current, to compare once the inner engine has ended.
    const std::size_t handlers = GameManager::GameStateChanged.HandlerCount();
    {
        // While this engine lives, the game's statics, such as Instance, isRestart and the event,
        // refer to its own state. The end of the block makes the outer engine's state current
        // again, so the checks after it see the earlier values.
        engine::Engine other;  // current until it ends
        engine::HeadlessDriver otherDriver(other);
        other.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("other.sqlite")));
        engine::AudioSubsystem::AddRecording(other);
        content::RegisterScenes(other);
        EXPECT_FALSE(GameManager::isRestart);
        EXPECT_EQ(GameManager::GameStateChanged.HandlerCount(), 1u) << "only the handler that does nothing";
        EXPECT_EQ(GameManager::Instance(), nullptr);
        EXPECT_EQ(VantryGames::ServicesManager::Instance(), nullptr);
        other.LoadSceneNow(content::kGameplaySceneName);
        otherDriver.RunFrames(1);
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Prepare) << "the title menu waits";
        // Raises Playing on the inner engine's event. The outer handler must not hear it, or
        // raised would hold a third entry below.
        GameManager::Instance()->PlayingGame();
    }
    EXPECT_TRUE(GameManager::isRestart);
    EXPECT_EQ(GameManager::GameStateChanged.HandlerCount(), handlers);
    EXPECT_EQ(raised, (std::vector<GameState>{GameState::Playing, GameState::GameOver}));
    EXPECT_EQ(GameManager::Instance(), &Game());
    EXPECT_EQ(Game().GameState(), GameState::GameOver);
}

TEST_F(GameFlow, AStartThatPlaysAtOnceStillLaysTheFirstSegmentsEmpty) {
    // Set before the scene loads, because the start step reads it to decide whether play begins at
    // once. This stands in for an earlier game over.
    GameManager::isRestart = true;
    Open();
    ASSERT_EQ(Game().GameState(), GameState::Playing);
    driver.RunFrames(10);
    // Counts active members and not the pool's size, since a filled pool also holds inactive ones.
    EXPECT_EQ(gametest::ActiveMembers(GameManagerTestAccess::CarPool(Game())), 0u);
    EXPECT_EQ(gametest::ActiveMembers(GameManagerTestAccess::MoneyPackPool(Game())), 0u);
    EXPECT_EQ(gametest::ActiveMembers(GameManagerTestAccess::HealthPackPool(Game())), 0u);
}

TEST_F(GameFlow, TheScoreCountsSecondsFromOneAndFreezesAtGameOver) {
    Open();
    Game().PlayingGame();
    EXPECT_EQ(Score().Score(), 1);  // at once
    // The score is one more than the full seconds played. For seconds = 2, frame 119 still shows 2
    // and frame 120 shows 3.
    for (int seconds = 1; seconds <= 2; ++seconds) {
        driver.RunFrames(59);
        EXPECT_EQ(Score().Score(), seconds) << "just before " << seconds << " s";
        driver.RunFrames(1);
        EXPECT_EQ(Score().Score(), seconds + 1) << "at " << seconds << " s";
    }
    driver.RunFrames(30);  // 2.5 s
    Game().GameOver();
    // Without the freeze the clock would reach 5.5 s and the score 6.
    driver.RunSeconds(3.0);
    EXPECT_EQ(Score().Score(), 3);
}

TEST_F(GameFlow, LoadSceneWaitsItsDelayInGameTime) {
    Open();
    Game().LoadScene(content::kBootSceneName, 0.5f);
    // At 60 frames per second 0.5 s is 30 frames, so the load must come on the thirtieth and not
    // before.
    driver.RunFrames(29);
    EXPECT_EQ(SceneManager::ActiveSceneName(), content::kGameplaySceneName);
    driver.RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), content::kBootSceneName);
    EXPECT_EQ(GameManager::Instance(), nullptr);  // destroyed with its scene

    // Frozen game time holds the load back.
    Open();
    // With a scale of 0 frames still run but game time stands still, so two seconds of frames use
    // up none of the delay. After the scale returns to 1, 0.6 s covers the whole 0.5 s.
    engine::Time::SetTimeScale(0.0f);
    Game().LoadScene(content::kBootSceneName, 0.5f);
    driver.RunSeconds(2.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), content::kGameplaySceneName);
    engine::Time::SetTimeScale(1.0f);
    driver.RunSeconds(0.6);
    EXPECT_EQ(SceneManager::ActiveSceneName(), content::kBootSceneName);
}

}  // namespace
