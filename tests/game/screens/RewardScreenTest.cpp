// Scenario tests of the daily reward button and the coin reward popup on the real gameplay
// scene: the caption and guard of the button, a claim counted into the wallet through the popup,
// and the popup's count, sounds, spin and close.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/StoreSubsystem.h"
#include "game/screens/RewardedCoinsController.h"
#include "tests/game/screens/GameplayScreenScenario.h"

namespace {

using engine::TimeSpan;

// Two clocks are in play: the driver's frames move the popup's count and spin, while the daily
// reward follows the test's clock, which moves just when a test advances it. Running seconds
// therefore does not shorten the reward's countdown.
class RewardScreenTest : public screentest::GameplayScreenScenario {
protected:
    std::string StoredRewardTime() {
        return engine::PlayerStore().GetString(VantryGames::DailyRewardManager::NextRewardTimePPK, "");
    }

    // Runs frames until the popup has hidden itself, collecting each new count it showed.
    std::vector<std::string> CountsUntilPopupCloses(int maxFrames) {
        std::vector<std::string> counts;
        for (int frame = 0; frame < maxFrames && Shown("RewardedCoins"); ++frame) {
            const std::string& now = TextOf("RewardCoinTxt");
            // Repeats are dropped, so a label reading 1, 1, 1, 2 over four frames gives "1", "2".
            // The text is copied before the next frame runs, so a later change of the label cannot
            // alter what was collected.
            if (counts.empty() || counts.back() != now) counts.push_back(now);
            driver.RunFrames(1);
        }
        return counts;
    }
};

TEST_F(RewardScreenTest, a_due_reward_reads_grap_and_a_claim_pays_through_the_popup) {
    Open();
    PlayThenGameOver();
    EXPECT_EQ(TextOf("DailyRewardText"), "Grap");
    EXPECT_TRUE(ButtonOf("DailyRewardBtn").interactable);
    const int coinsBefore = Wallet().Coins();

    TapOn("DailyRewardBtn");
    driver.RunFrames(1);
    EXPECT_EQ(TextOf("DailyRewardText"), "6:0:0") << "the clock has not moved";
    EXPECT_FALSE(ButtonOf("DailyRewardBtn").interactable);
    EXPECT_EQ(StoredRewardTime().front(), '-');
    clock.Advance(TimeSpan::FromSeconds(1));
    driver.RunFrames(1);
    EXPECT_EQ(TextOf("DailyRewardText"), "5:59:59");

    // A press on the greyed-out button claims nothing.
    const std::string stored = StoredRewardTime();
    // The clock has moved one second since the claim, so a second claim would store a later time.
    // An unchanged stored text shows that the press did nothing.
    TapOn("DailyRewardBtn");
    EXPECT_EQ(StoredRewardTime(), stored);

    EXPECT_FALSE(Shown("RewardedCoins")) << "the popup comes 0.5 s after the claim";
    driver.RunSeconds(0.5);
    ASSERT_TRUE(Shown("RewardedCoins"));
    // The limit of 1200 frames keeps a popup that never closes from hanging the test.
    CountsUntilPopupCloses(60 * 20);
    const int paid = Wallet().Coins() - coinsBefore;
    // The amount varies from 150 to 200 in steps of five, so the test checks the range and the
    // step, then compares the label and the coin sounds with what the wallet really received.
    EXPECT_GE(paid, 150);
    EXPECT_LE(paid, 200);
    EXPECT_EQ(paid % 5, 0);
    EXPECT_EQ(TextOf("RewardCoinTxt"), std::to_string(paid));
    EXPECT_EQ(OneShots("coin"), paid);

    clock.Advance(TimeSpan::FromHoursMinutesSeconds(6, 0, 0));
    driver.RunFrames(1);
    EXPECT_EQ(TextOf("DailyRewardText"), "Grap") << "the reward comes back after the period";
    EXPECT_TRUE(ButtonOf("DailyRewardBtn").interactable);
}

TEST_F(RewardScreenTest, the_countdown_caption_drops_leading_zeros_and_days) {
    struct Case {
        int hours, minutes, seconds;
        const char* caption;
    };
    // 26 hours are one day and two hours, and the day is dropped, which leaves "2:0:5". Nothing is
    // padded, so 5, 3 and 9 read "5:3:9".
    const Case cases[] = {{5, 3, 9, "5:3:9"}, {26, 0, 5, "2:0:5"}, {0, 0, 10, "0:0:10"}, {10, 20, 30, "10:20:30"}};
    Open();
    PlayThenGameOver();
    for (const Case& c : cases) {
        DailyReward().rewardHours = c.hours;
        DailyReward().rewardMinutes = c.minutes;
        DailyReward().rewardSeconds = c.seconds;
        // The reset must follow the three assignments, as it starts a new countdown from them. The
        // clock stands still, so the caption shows the whole period.
        DailyReward().ResetNextRewardTime();
        driver.RunFrames(1);
        EXPECT_EQ(TextOf("DailyRewardText"), c.caption);
        EXPECT_FALSE(ButtonOf("DailyRewardBtn").interactable);
    }
}

TEST_F(RewardScreenTest, a_reward_of_five_counts_one_to_five_with_five_coin_sounds_then_spins_and_closes) {
    Open();
    const int coinsBefore = Wallet().Coins();
    Ui().StartReward(0.5f, 5);
    driver.RunSeconds(0.45);
    EXPECT_FALSE(Shown("RewardedCoins"));
    // The popup is absent at 0.45 s and must appear within the next six frames, close to the 0.5 s
    // asked for.
    ASSERT_TRUE(driver.RunUntil([] { return Shown("RewardedCoins"); }, 6));
    EXPECT_FALSE(Shown("Sunburst")) << "the sunburst waits for the count";

    std::vector<std::string> counts;
    while (OneShots("rewarded") == 0 && counts.size() < 100) {
        const std::string& now = TextOf("RewardCoinTxt");
        if (counts.empty() || counts.back() != now) counts.push_back(now);
        driver.RunFrames(1);
    }
    // The last count and the closing sound may fall in the same frame, which ends the loop before
    // that count is read. It is read once more here, and unique removes it again if it was already
    // collected.
    counts.push_back(TextOf("RewardCoinTxt"));
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Wallet().Coins(), coinsBefore + 5);
    EXPECT_EQ(OneShots("coin"), 5);
    EXPECT_EQ(OneShots("rewarded"), 1);

    EXPECT_TRUE(Shown("Sunburst"));
    driver.RunSeconds(1.0);
    const float turned = Object("Sunburst").GetTransform().EulerAngles().z;
    // The tolerance of 5 degrees equals 0.05 s of spinning, enough for the few frames between the
    // start of the spin and the first measured second.
    EXPECT_NEAR(turned, 100.0f, 5.0f) << "100 degrees a second";
    // The looks fall at 2.9 s and 3.1 s after the count ended, on either side of the 3 s.
    driver.RunSeconds(1.9);
    EXPECT_TRUE(Shown("RewardedCoins"));
    driver.RunSeconds(0.2);
    EXPECT_FALSE(Shown("RewardedCoins")) << "the popup closes itself after 3 s of spinning";
}

TEST_F(RewardScreenTest, a_reward_of_nothing_goes_straight_to_the_spin) {
    Open();
    const int coinsBefore = Wallet().Coins();
    Ui().StartReward(0.0f, 0);
    // With no delay and nothing to count, the closing sound and the sunburst are due within two
    // frames.
    driver.RunFrames(2);
    EXPECT_EQ(OneShots("rewarded"), 1);
    EXPECT_EQ(OneShots("coin"), 0);
    EXPECT_TRUE(Shown("Sunburst"));
    driver.RunSeconds(3.1);
    EXPECT_FALSE(Shown("RewardedCoins"));
    EXPECT_EQ(Wallet().Coins(), coinsBefore);
}

TEST_F(RewardScreenTest, a_reward_cut_short_by_the_run_has_paid_exactly_what_it_counted) {
    Open();
    const int coinsBefore = Wallet().Coins();
    Ui().StartReward(0.0f, 150);
    driver.RunSeconds(1.0);
    Game().PlayingGame();  // a run starting hides the popup (which covers the play button)
    EXPECT_FALSE(Shown("RewardedCoins"));
    // The label keeps its last count after the popup is hidden, so it can still be read here. The
    // two checks below make sure the count really was cut off midway.
    const int counted = std::stoi(TextOf("RewardCoinTxt"));
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 150);
    // Five more seconds would let a count that was still running pay further coins. The wallet
    // must match the label, so coins are paid along with the count and not in one sum at the end.
    driver.RunSeconds(5.0);
    EXPECT_EQ(Wallet().Coins(), coinsBefore + counted);
}

}  // namespace
