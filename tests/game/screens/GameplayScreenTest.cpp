// Scenario tests of the gameplay screen on the real gameplay scene: the panels a player sees at
// first open, in a run and after a game over; the HUD's texts; the revive countdown; the health
// bar; the settings group and its switches; the rating and share links.

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/StoreSubsystem.h"
#include "engine/ui/Animator.h"
#include "game/screens/HudText.h"
#include "game/services/ShareManager.h"
#include "game/services/SoundManager.h"
#include "tests/game/screens/GameplayScreenScenario.h"

namespace {

using screentest::GameplayScreenScenario;

// The tests here work as a player would: they open the scene, tap named objects, let frames or
// seconds run, then look at which objects are shown and what their texts say. Most timing checks
// come in pairs, one just before the moment a change is due and one just after, so a changed delay
// fails on one side or the other.
class GameplayScreenTest : public GameplayScreenScenario {
protected:
    // Counts the game-over states raised from now on.
    static std::shared_ptr<const int> CountGameOvers() {
        // The handler keeps its own share of the counter, so it can still write to it after the
        // test's copy is gone. The caller gets a pointer to const and can read the count but not
        // change it.
        auto count = std::make_shared<int>(0);
        GameManager::GameStateChanged.Subscribe([count](GameState state) {
            if (state == GameState::GameOver) ++*count;
        });
        return count;
    }
};

TEST_F(GameplayScreenTest, first_open_shows_the_title_menu_and_play_starts_the_run) {
    Open();
    driver.RunFrames(1);
    EXPECT_TRUE(Shown("GameOverUI"));
    EXPECT_TRUE(Shown("GameNameTxt"));
    EXPECT_TRUE(Shown("PlayBtn"));
    EXPECT_FALSE(Shown("RestartBtn"));
    EXPECT_FALSE(Shown("BestScoreTxt"));
    EXPECT_FALSE(Shown("DailyRewardBtn"));
    EXPECT_FALSE(Shown("GameplayUI"));
    EXPECT_FALSE(Shown("ReviveUI"));
    EXPECT_FALSE(Shown("RewardedCoins"));
    EXPECT_EQ(Game().GameState(), GameState::Prepare);

    TapOn("PlayBtn");
    EXPECT_EQ(Game().GameState(), GameState::Playing);
    EXPECT_TRUE(Shown("GameplayUI"));
    EXPECT_FALSE(Shown("GameOverUI"));
    // One tap has been made so far, so a count of 2 would mean the sound is wired twice.
    EXPECT_EQ(OneShots("button"), 1) << "the play button clicks once";
}

TEST_F(GameplayScreenTest, after_a_game_over_the_panel_shows_best_score_restart_and_daily_reward_and_restart_plays_at_once) {
    Open();
    TapOn("PlayBtn");
    driver.RunSeconds(1.0);
    Game().GameOver();
    // The game over is followed by 0.4 s and then 0.15 s, so the looks at 0.4 s and 0.55 s lie on
    // either side of the 0.5 s wait.
    driver.RunSeconds(0.4);
    EXPECT_TRUE(Shown("GameplayUI")) << "the panel waits 0.5 s";
    EXPECT_FALSE(Shown("GameOverUI"));
    driver.RunSeconds(0.15);
    EXPECT_FALSE(Shown("GameplayUI"));
    EXPECT_TRUE(Shown("GameOverUI"));
    EXPECT_FALSE(Shown("GameNameTxt"));
    EXPECT_TRUE(Shown("BestScoreTxt"));
    EXPECT_FALSE(Shown("PlayBtn"));
    EXPECT_TRUE(Shown("RestartBtn"));
    EXPECT_TRUE(Shown("DailyRewardBtn"));

    // The handle is taken before the tap because the reload replaces the UIManager. Afterwards it
    // is compared as a value, and the old object is not touched.
    const engine::Handle firstScreen = Ui().GetHandle();
    TapOn("RestartBtn");
    driver.RunSeconds(0.6);  // the bound delay, then the load at the end of a frame
    driver.RunFrames(1);
    // The next line dereferences the instance, so the test has to stop here if the reload left
    // none.
    ASSERT_NE(UIManager::Instance(), nullptr);
    EXPECT_FALSE(UIManager::Instance()->GetHandle() == firstScreen) << "the scene was loaded again";
    EXPECT_EQ(Game().GameState(), GameState::Playing);
    EXPECT_TRUE(Shown("GameplayUI"));
    EXPECT_FALSE(Shown("GameOverUI"));
}

TEST_F(GameplayScreenTest, the_score_and_best_score_read_as_clocks) {
    struct Case {
        int seconds;
        const char* clock;
    };
    // The seconds rise from case to case, which the best score check after the loop relies on.
    // Days appear only when there are some: 90000 is 86400 + 3600, so one day and one hour,
    // "1.01:00:00". INT_MAX is 24855 days and 11647 seconds, which is 03:14:07.
    const Case cases[] = {
        {0, "00:00:00"},        {65, "00:01:05"},           {3725, "01:02:05"},
        {86399, "23:59:59"},    {90000, "1.01:00:00"},      {INT_MAX, "24855.03:14:07"},
    };
    Open();
    // A best score of 65 is set while the score is still below it, so the text must come from the
    // stored best and not from the score. This has to be checked before the loop, which pushes the
    // best higher.
    Score().UpdateHighScore(65);
    driver.RunFrames(1);
    EXPECT_EQ(TextOf("BestScoreTxt"), "BEST: 00:01:05");
    for (const Case& c : cases) {
        // AddScore takes a difference, so adding the target less the present score lands on the
        // target. From 65 to 3725 it adds 3660.
        Score().AddScore(c.seconds - Score().Score());
        driver.RunFrames(1);
        EXPECT_EQ(TextOf("ScoreTxt"), c.clock) << c.seconds;
        EXPECT_EQ(ClockText(c.seconds), c.clock);
    }
    EXPECT_EQ(ClockText(-5), "-00:00:05");
    // The magnitude of LLONG_MIN does not fit in a long long, so simply negating it would
    // overflow. Dividing by 86400 gives a day count that begins with 1, and checking the sign and
    // that digit is enough to see that the value came through.
    EXPECT_EQ(ClockText(LLONG_MIN).substr(0, 2), "-1") << "the most negative count has no overflow";

    EXPECT_EQ(TextOf("BestScoreTxt"), "BEST: 24855.03:14:07") << "the best score follows the score";
    Wallet().AddCoins(1234 - Wallet().Coins());
    driver.RunFrames(1);
    EXPECT_EQ(TextOf("CoinsTxt"), "1234");
}

TEST_F(GameplayScreenTest, skipping_the_revive_countdown_ends_the_run_once) {
    Open();
    TapOn("PlayBtn");
    // Counting begins after the play tap and before Revive, so the number covers just the revive
    // and what follows it.
    const auto gameOvers = CountGameOvers();
    Game().Revive();
    driver.RunSeconds(0.4);
    EXPECT_FALSE(Shown("ReviveUI"));
    driver.RunSeconds(0.2);
    ASSERT_TRUE(Shown("ReviveUI"));
    driver.RunSeconds(1.0);
    // The cover is read part way through the countdown. Strict bounds on both sides show that it
    // is moving, neither untouched nor finished.
    const float coverMidway = Object("ReviveCover").GetComponent<engine::Image>()->FillAmount();
    EXPECT_LT(coverMidway, 1.0f);
    EXPECT_GT(coverMidway, 0.0f);

    TapOn("SkipBtn");
    EXPECT_FALSE(Shown("ReviveUI"));
    EXPECT_EQ(*gameOvers, 1);
    // The full wait plus one second passes after the skip, so a countdown still running would have
    // reached its end and raised a second game over by now.
    driver.RunSeconds(Game().reviveWaitTime + 1.0);
    EXPECT_EQ(*gameOvers, 1) << "the countdown sees the hidden panel and ends quietly";
    EXPECT_TRUE(Shown("GameOverUI"));
}

// Each wait on an engine of its own: the first run's game over would otherwise make the next
// open start playing at once.
class GameplayScreenRevive : public GameplayScreenTest, public ::testing::WithParamInterface<float> {};

TEST_P(GameplayScreenRevive, the_countdown_runs_out_into_one_game_over) {
    const float waitSeconds = GetParam();
    Open();
    TapOn("PlayBtn");
    Game().reviveWaitTime = waitSeconds;
    const auto gameOvers = CountGameOvers();
    Game().Revive();
    // A negative wait counts as zero. With 4 s the looks fall at 4.45 s and 4.65 s after Revive;
    // with 0 or -1 they fall at 0.45 s and 0.65 s. The game over must come between the two, which
    // leaves room for the half second before the panel appears.
    driver.RunSeconds(0.55 + std::max(waitSeconds, 0.0f) - 0.1);
    EXPECT_EQ(*gameOvers, 0);
    driver.RunSeconds(0.2);
    EXPECT_EQ(*gameOvers, 1);
    EXPECT_FALSE(Shown("ReviveUI"));
    // One more second would expose a countdown that ends the run twice.
    driver.RunSeconds(1.0);
    EXPECT_EQ(*gameOvers, 1);
}

INSTANTIATE_TEST_SUITE_P(WaitSeconds, GameplayScreenRevive, ::testing::Values(4.0f, 0.0f, -1.0f));

TEST_F(GameplayScreenTest, the_health_bar_follows_the_last_call) {
    Open();
    engine::Image& bar = *Object("HealthBar").GetComponent<engine::Image>();
    Ui().UpdateHealthBar(100.0f, 100.0f);
    driver.RunFrames(5);
    // This call comes a few frames after the first, so the bar must head for the newer value. No
    // frame runs before the two texts are read: they change in the call itself, while the bar
    // takes time.
    Ui().UpdateHealthBar(100.0f, 50.0f);
    EXPECT_EQ(TextOf("CurrentHealthTxt"), "50");
    EXPECT_EQ(TextOf("MaxHealthTxt"), "/100");
    driver.RunFrames(3);
    EXPECT_GT(bar.FillAmount(), 0.5f) << "the bar moves over 0.5 s";
    driver.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.5f);

    // 62.5 / 80 is 0.78125, so this time the bar has to grow from 0.5. The text keeps the fraction
    // here, though 50 was written without one.
    Ui().UpdateHealthBar(80.0f, 62.5f);
    driver.RunSeconds(0.6);
    EXPECT_EQ(TextOf("CurrentHealthTxt"), "62.5");
    EXPECT_EQ(TextOf("MaxHealthTxt"), "/80");
    EXPECT_FLOAT_EQ(bar.FillAmount(), 62.5f / 80.0f);

    Ui().UpdateHealthBar(0.0f, 0.0f);  // no maximum: an empty bar, not NaN
    driver.RunSeconds(0.6);
    // NaN is unequal to every number, itself included, so this comparison also fails if 0 / 0
    // reaches the bar.
    EXPECT_EQ(bar.FillAmount(), 0.0f);
}

TEST_F(GameplayScreenTest, settings_slide_in_and_the_switches_show_the_stored_settings) {
    Open();
    EXPECT_TRUE(Shown("SoundOnBtn"));
    EXPECT_FALSE(Shown("SoundOffBtn"));
    EXPECT_TRUE(Shown("MusicOnBtn"));
    EXPECT_FALSE(Shown("MusicOffBtn"));

    TapOn("SettingBtn");
    EXPECT_EQ(Object("ServicesBtns").GetComponent<engine::Animator>()->CurrentStateName(), Ui().servicesBtns_Hide);
    EXPECT_EQ(Object("SettingBtns").GetComponent<engine::Animator>()->CurrentStateName(), Ui().settingBtns_Show);
    driver.RunSeconds(0.3);

    TapOn("SoundOnBtn");
    // The default of 0 differs from the expected 1, so a setting that was never written fails the
    // check.
    EXPECT_EQ(engine::PlayerStore().GetInt(VantryGames::SoundManager::MUTE_PREF_KEY, 0), 1);
    driver.RunFrames(1);
    EXPECT_FALSE(Shown("SoundOnBtn"));
    EXPECT_TRUE(Shown("SoundOffBtn"));
    TapOn("MusicOnBtn");
    driver.RunFrames(1);
    EXPECT_TRUE(Shown("MusicOffBtn"));
    EXPECT_FALSE(Shown("MusicOnBtn"));

    // The faces follow the store whoever changes it.
    VantryGames::ServicesManager::Instance()->SoundManager()->ToggleMute();
    driver.RunFrames(1);
    EXPECT_TRUE(Shown("SoundOnBtn"));

    TapOn("BackBtn");
    driver.RunSeconds(0.3);
    TapOn("UpgradeBtn");  // back in reach: the services group has slid in again
    // The five taps are settings, sound, music, back and upgrade. The direct ToggleMute call is no
    // press and adds nothing, while the music button, pressed with the sound muted, still counts.
    EXPECT_EQ(OneShots("button"), 5);
}

TEST_F(GameplayScreenTest, rating_and_share_buttons_open_their_addresses) {
    Open();
    const VantryGames::ShareManager& share = *VantryGames::ServicesManager::Instance()->ShareManager();
    TapOn("RateAppBtn");
    TapOn("TwitterBtn");
    TapOn("FacebookBtn");
    TapOn("FreeCoinsBtn");  // carries no action
    const std::vector<std::string> expected{share.AppUrl(), share.TwitterShareAddress(), share.FacebookShareAddress()};
    // The vectors are compared in order, so this also proves which button opened which address,
    // and that the fourth button opened none although it clicks like the others.
    EXPECT_EQ(urls.OpenedUrls(), expected);
    EXPECT_EQ(OneShots("button"), 4);
}

TEST_F(GameplayScreenTest, the_leaderboard_button_opens_the_hidden_view_which_reports_being_offline) {
    Open();
    EXPECT_FALSE(Shown("LeaderboardViewPanel")) << "hidden on the first frame";
    TapOn("LeaderboardBtn");
    EXPECT_TRUE(Shown("LeaderboardViewPanel"));
    // No leaderboard settings in the scene: the connectivity check fails.
    EXPECT_TRUE(driver.RunUntil([] { return Shown("NoInternetConectionView"); }, 600));
    TapOn("CloseBtn");
    EXPECT_FALSE(Shown("LeaderboardViewPanel"));
}

}  // namespace
