/*
 * Checks the conversion between UTC instants and wall-clock time in several zones, and the
 * replacement of the system clock by a settable one. The zone is process-wide state, so each test
 * that converts first creates a ScopedTimeZone and switches it with Set. Converting back yields an
 * optional, which is empty when the result would leave the calendar. Manual clocks nest, and the
 * innermost living one answers UtcNow.
 */
#include "engine/platform/LocalClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "tests/engine/platform/TimeZoneTestSupport.h"

namespace engine {
namespace {

using testing::ScopedTimeZone;

TEST(LocalClock, TheLocalWallClockFollowsTzOnceTheZoneIsReloaded) {
    const DateTime newYear = DateTime::FromUtc(2024, 1, 1);
    const DateTime midsummer = DateTime::FromUtc(2024, 7, 1, 12);
    ScopedTimeZone zone("Asia/Tokyo");
    LocalDateTime tokyo = LocalClock::ToLocal(newYear);
    EXPECT_EQ(tokyo.utcOffsetSeconds, 9 * 3600);
    EXPECT_EQ(tokyo.hour, 9);
    EXPECT_EQ(tokyo.wallTicks, newYear.UtcTicks() + 9 * kTicksPerHour);

    zone.Set("America/New_York");
    // Midnight UTC less five hours is 19:00 on the day before, so year, month and day all change.
    const LocalDateTime newYork = LocalClock::ToLocal(newYear);
    EXPECT_EQ(newYork.utcOffsetSeconds, -5 * 3600);
    EXPECT_EQ(newYork.year, 2023);
    EXPECT_EQ(newYork.month, 12);
    EXPECT_EQ(newYork.day, 31);
    EXPECT_EQ(newYork.hour, 19);
    EXPECT_EQ(LocalClock::UtcOffsetSecondsAt(midsummer), -4 * 3600);  // daylight saving

    // POSIX writes the offset as what must be added to local time to reach UTC, so -5:30 lies east
    // of Greenwich and gives +19800 seconds.
    zone.Set("XYZ-5:30");  // a POSIX rule, no database entry needed
    EXPECT_EQ(LocalClock::UtcOffsetSecondsAt(newYear), 5 * 3600 + 30 * 60);
}

TEST(LocalClock, WallTicksTurnBackIntoTheSameInstantOutsideOffsetChanges) {
    ScopedTimeZone zone("UTC");
    for (const char* name : {"UTC", "Asia/Tokyo", "America/New_York", "Australia/Lord_Howe", "Pacific/Chatham"}) {
        zone.Set(name);
        // The extreme dates stay a day inside the calendar, so shifting them by a zone's offset
        // cannot leave it.
        for (const DateTime instant : {DateTime::FromUtc(2024, 1, 1), DateTime::FromUtc(2024, 7, 1, 12, 34, 56),
                                       DateTime::FromUtc(1, 1, 2), DateTime::FromUtc(9999, 12, 30)}) {
            const auto back = LocalClock::FromLocalWallTicks(LocalClock::ToLocal(instant).wallTicks);
            ASSERT_TRUE(back.has_value()) << name;
            EXPECT_EQ(back->UtcTicks(), instant.UtcTicks()) << name;
        }
    }
}

TEST(LocalClock, WallTimesInAGapOrPastTheCalendarGiveANearbyInstantOrNothing) {
    ScopedTimeZone zone("America/New_York");
    // 2024-03-10 02:30 does not exist on New York's wall clock.
    const std::int64_t inGap = DateTime::FromUtc(2024, 3, 10, 2, 30).UtcTicks();
    const auto nearby = LocalClock::FromLocalWallTicks(inGap);
    ASSERT_TRUE(nearby.has_value());
    // Read with the winter offset of -5 hours, 02:30 is 07:30 UTC; with the summer offset of -4 it
    // is 06:30. The hour of tolerance accepts either.
    EXPECT_LE(std::abs((*nearby - DateTime::FromUtc(2024, 3, 10, 7, 30)).TotalSeconds()), 3600.0);
    EXPECT_FALSE(LocalClock::FromLocalWallTicks(-1).has_value());
    EXPECT_FALSE(LocalClock::FromLocalWallTicks(DateTime::kMaxTicks + 1).has_value());
    EXPECT_FALSE(LocalClock::FromLocalWallTicks(DateTime::kMaxTicks).has_value());  // UTC would pass 9999
}

TEST(LocalClock, AManualClockStandsInForTheSystemClockWhileItLives) {
    const DateTime set = DateTime::FromUtc(2024, 1, 1);
    {
        ManualClock clock(set);
        EXPECT_EQ(LocalClock::UtcNow(), set);
        clock.Advance(TimeSpan::FromSeconds(-10));
        EXPECT_EQ(LocalClock::UtcNow(), set + TimeSpan::FromSeconds(-10));
        {
            ManualClock inner(DateTime::FromUtc(2030, 5, 5));
            EXPECT_EQ(LocalClock::UtcNow(), DateTime::FromUtc(2030, 5, 5));
        }
        // The outer clock answers again, still ten seconds back from where it was set.
        EXPECT_EQ(LocalClock::UtcNow(), clock.Now());
    }
    const auto systemSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(LocalClock::UtcNow().UnixSeconds()), static_cast<double>(systemSeconds), 2.0);
}

}  // namespace
}  // namespace engine
