/*
 * Checks how the daily reward's due time is computed, stored and read back, and how reward amounts
 * are drawn. A claim adds the configured period to the current time and saves the result as text.
 * The due check and the remaining time are then worked out from that text and the clock. The tests
 * drive a manual clock and a settable time zone, so hours pass at once and the results don't
 * depend on the machine. Odd stored texts and extreme periods are covered as well.
 */
#include "game/services/DailyRewardManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PackedDateTime.h"
#include "engine/platform/StoreSubsystem.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/engine/platform/TimeZoneTestSupport.h"

namespace VantryGames {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// The default reward period as the tests expect it: from the fixture's 18:00 UTC it ends exactly
// at midnight UTC.
const TimeSpan kSixHours = TimeSpan::FromHoursMinutesSeconds(6, 0, 0);

// Starts each test with an empty store, at 18:00 UTC on 31 December 2023, in Berlin, which is one
// hour ahead of UTC in winter. A claim therefore crosses a day and a year boundary.
class DailyReward : public ::testing::Test {
protected:
    DailyReward() {
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        timer = &engine::SceneObject::Create("Services").AddComponent<DailyRewardManager>();
    }
    std::string Stored() const { return engine::PlayerStore().GetString(DailyRewardManager::NextRewardTimePPK); }

    // The folder is declared before the engine, so the store inside the engine is gone before its
    // folder is. The zone and the clock are likewise in place before the engine starts.
    engine::testing::TemporaryFolder folder;
    engine::testing::ScopedTimeZone zone{"Europe/Berlin"};
    engine::ManualClock clock{DateTime::FromUtc(2023, 12, 31, 18)};
    engine::Engine engine;
    DailyRewardManager* timer = nullptr;
};

TEST_F(DailyReward, AFreshInstallHasTheRewardDueNow) {
    EXPECT_TRUE(timer->CanRewardNow());
    EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan{});
    // Asking about the reward must not write anything; only a claim creates the key.
    EXPECT_FALSE(engine::PlayerStore().HasKey(DailyRewardManager::NextRewardTimePPK));
}

TEST_F(DailyReward, AClaimStoresTheEndOfThePeriodAsPackedTextAndFlushesTheStore) {
    timer->ResetNextRewardTime();
    // The text is a signed 64-bit number: the UTC tick count 638396640000000000 with the top bit
    // set, which marks a local time. Read as signed, that is -9223372036854775808 +
    // 638396640000000000.
    EXPECT_EQ(Stored(), "-8584975396854775808");  // 2024-01-01 00:00:00 UTC
    EXPECT_FALSE(engine::PlayerStore().HasPendingWrites());
    EXPECT_EQ(timer->TimeUntilNextReward(), kSixHours);
    EXPECT_FALSE(timer->CanRewardNow());

    // Stops one tick before the due time, so the next step tests the exact boundary: the reward is
    // due at the stored moment, not after it.
    clock.Advance(kSixHours - TimeSpan::FromTicks(1));
    EXPECT_FALSE(timer->CanRewardNow());
    clock.Advance(TimeSpan::FromTicks(1));  // now equals the stored time
    EXPECT_TRUE(timer->CanRewardNow());
    clock.Advance(TimeSpan::FromSeconds(3600));
    EXPECT_TRUE(timer->CanRewardNow());
    // The remaining time isn't held at zero once the reward is overdue; an hour late reads as
    // -3600 seconds. Callers that display it have to expect negative values.
    EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan::FromSeconds(-3600));
}

TEST_F(DailyReward, ATenSecondPeriodBringsTheRewardBackAfterTenSeconds) {
    timer->rewardHours = 0;
    timer->rewardMinutes = 0;
    timer->rewardSeconds = 10;
    timer->ResetNextRewardTime();
    EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan::FromSeconds(10));
    clock.Advance(TimeSpan::FromSeconds(9));
    EXPECT_FALSE(timer->CanRewardNow());
    EXPECT_EQ(timer->TimeUntilNextReward().Seconds(), 1);
    clock.Advance(TimeSpan::FromSeconds(1));
    EXPECT_TRUE(timer->CanRewardNow());
}

TEST_F(DailyReward, AZoneChangeLeavesTheRemainingTimeAndAClockChangeMovesIt) {
    timer->ResetNextRewardTime();
    // The stored value marks a moment and not a wall-clock reading, so moving the device between
    // zones leaves the six hours untouched.
    for (const char* name : {"Asia/Tokyo", "America/Los_Angeles", "Australia/Lord_Howe", "UTC"}) {
        zone.Set(name);
        EXPECT_EQ(timer->TimeUntilNextReward(), kSixHours) << name;
    }
    clock.Advance(TimeSpan::FromSeconds(3600));  // the device clock set forward
    EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan::FromHoursMinutesSeconds(5, 0, 0));
    // The clock went one hour forward and now goes three back, two hours before the claim in
    // total, so 6 + 2 = 8 hours remain.
    clock.Advance(TimeSpan::FromSeconds(-3 * 3600));  // and back
    EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan::FromHoursMinutesSeconds(8, 0, 0));
}

TEST_F(DailyReward, TheNextRewardTimeSurvivesARestartOfTheApp) {
    timer->ResetNextRewardTime();
    // A new engine on the store file as the claim saved it: what a second run of the app sees.
    // Copied, since this run still owns its data folder and a second store on it runs in memory.
    engine::testing::TemporaryFolder nextFolder;
    // SQLite can keep recent writes in the -wal file beside the database, so both are copied when
    // present. The database alone might lack the claim.
    for (const char* name : {"store.sqlite", "store.sqlite-wal"}) {
        if (std::filesystem::exists(folder.File(name))) std::filesystem::copy_file(folder.File(name), nextFolder.File(name));
    }
    engine::Engine nextRun;
    nextRun.AddSubsystem(std::make_unique<engine::StoreSubsystem>(nextFolder.File("store.sqlite")));
    auto& nextTimer = engine::SceneObject::Create("Services").AddComponent<DailyRewardManager>();
    // Both runs read the same manual clock, so this minute counts for the second timer too.
    clock.Advance(TimeSpan::FromSeconds(60));
    EXPECT_EQ(nextTimer.TimeUntilNextReward(), kSixHours - TimeSpan::FromSeconds(60));
}

TEST_F(DailyReward, AnUnreadableStoredTextCountsAsNoClaimAndIsKeptForTheNextClaim) {
    // These fail in different ways: not a number, a fraction, more than 64 bits, a whole number
    // that is no accepted time, blank text, and a valid number with a trailing letter.
    for (const char* text : {"abc", "12.5", "99999999999999999999", "-1", " ", "-8584975396854775808x"}) {
        engine::PlayerStore().SetString(DailyRewardManager::NextRewardTimePPK, text);
        engine::LogCapture log;
        // The text is read eight times, twice in each poll, yet may be logged only once. The log
        // capture is new for each text, so the count starts from zero every time.
        for (int poll = 0; poll < 4; ++poll) {
            EXPECT_TRUE(timer->CanRewardNow()) << text;
            EXPECT_EQ(timer->TimeUntilNextReward(), TimeSpan{}) << text;
        }
        EXPECT_EQ(Stored(), text);
        EXPECT_EQ(log.Lines().size(), 1u) << text;  // once, not once per poll
        EXPECT_TRUE(log.Contains("daily reward: ")) << text;
    }
    // The last unreadable text is still in the store here, and a claim must simply replace it.
    timer->ResetNextRewardTime();
    EXPECT_EQ(Stored(), "-8584975396854775808");
}

TEST_F(DailyReward, AStoredTextWithSpacesOrWithoutTheLocalBitIsStillRead) {
    engine::PlayerStore().SetString(DailyRewardManager::NextRewardTimePPK, "  -8584975396854775808\n");
    EXPECT_EQ(timer->TimeUntilNextReward(), kSixHours);
    // Plain local ticks: 2024-01-01 01:00 on Berlin's wall clock is midnight UTC.
    const std::int64_t berlinWallTicks = DateTime::FromUtc(2024, 1, 1, 1).UtcTicks();
    // This number lacks the top bit, so it is taken as Berlin wall-clock time. 01:00 there is
    // 00:00 UTC, again six hours after the fixture's clock.
    engine::PlayerStore().SetString(DailyRewardManager::NextRewardTimePPK, std::to_string(berlinWallTicks));
    EXPECT_EQ(timer->TimeUntilNextReward(), kSixHours);
}

TEST_F(DailyReward, TheDrawGivesOnlyMultiplesOfFiveBetweenTheBounds) {
    // A fixed seed makes the 2000 draws repeatable, so the check that all eleven values turn up
    // cannot pass on one run and fail on the next.
    engine::Random::InitState(12345);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int reward = timer->GetRandomReward();
        ASSERT_EQ(reward % 5, 0) << reward;
        ASSERT_GE(reward, 150);
        ASSERT_LE(reward, 200);
        seen.insert(reward);
    }
    EXPECT_EQ(seen.size(), 11u);  // 150, 155, ..., 200: 200 itself comes from one draw in 51

    const struct {
        int minValue, maxValue, expected;
    } fixedDraws[] = {{153, 153, 150}, {4, 4, 0}, {-153, -153, -150}, {200, 200, 200}};
    // Equal bounds leave one possible draw, which exposes the rounding: it goes toward zero, so
    // 153 becomes 150, 4 becomes 0 and -153 becomes -150, not -155.
    for (const auto& d : fixedDraws) {
        timer->minRewardValue = d.minValue;
        timer->maxRewardValue = d.maxValue;
        EXPECT_EQ(timer->GetRandomReward(), d.expected) << d.minValue;
    }
    // Bounds at the ends of the int range draw without overflowing.
    timer->minRewardValue = std::numeric_limits<int>::max() - 1;
    timer->maxRewardValue = std::numeric_limits<int>::max();
    // The two possible draws, 2147483646 and 2147483647, both round down to 2147483645. Adding one
    // to the upper bound in an int would overflow here.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(timer->GetRandomReward(), 2147483645);
}

TEST_F(DailyReward, AnEnormousPeriodPutsTheNextRewardAtTheEndOfTheCalendar) {
    // 2147483647 hours is about 245,000 years. Counted in ticks it doesn't even fit in 64 bits, so
    // the period has to be limited before it is added to the clock.
    timer->rewardHours = std::numeric_limits<int>::max();
    timer->rewardMinutes = std::numeric_limits<int>::max();
    timer->rewardSeconds = std::numeric_limits<int>::max();
    timer->ResetNextRewardTime();
    EXPECT_FALSE(timer->CanRewardNow());
    const TimeSpan left = timer->TimeUntilNextReward();
    // The latest date is pulled in far enough that its wall-clock time stays within the calendar
    // in every zone. Without that margin, reading it back in a zone ahead of UTC could run past
    // the last date.
    EXPECT_EQ(left, engine::ClampToEveryZonesCalendar(DateTime::FromUtcTicks(DateTime::kMaxTicks)) - clock.Now());
    zone.Set("Pacific/Kiritimati");  // UTC+14: still read back, still far away
    EXPECT_EQ(timer->TimeUntilNextReward(), left);
    timer->rewardHours = std::numeric_limits<int>::min();  // a negative period leaves the reward due
    timer->rewardMinutes = timer->rewardSeconds = std::numeric_limits<int>::min();
    // Capturing starts after the first claim, so the empty log speaks for the negative period
    // alone.
    engine::LogCapture log;
    timer->ResetNextRewardTime();
    EXPECT_TRUE(timer->CanRewardNow());
    EXPECT_TRUE(log.Lines().empty());  // and what it stored reads back
}

}  // namespace
}  // namespace VantryGames
