/*
 * Pins down date and time span arithmetic, counted in signed 64-bit ticks, where it is easiest to
 * get wrong: leap days, the ends of the range, values below zero and the text form. Dates clamp to
 * 0 and kMaxTicks, while spans clamp to the limits of the 64-bit integer.
 */
#include "engine/platform/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt64 = std::numeric_limits<std::int64_t>::min();

TEST(DateTime, CalendarDatesMapToTicksSinceTheFirstDayOfYearOne) {
    EXPECT_EQ(DateTime::FromUtc(1, 1, 1).UtcTicks(), 0);
    EXPECT_EQ(DateTime::FromUtc(1970, 1, 1).UtcTicks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::FromUtc(2024, 1, 1).UtcTicks(), 638'396'640'000'000'000);
    // 2024 is a leap year, so 29 February lies between the two dates.
    EXPECT_EQ(DateTime::FromUtc(2024, 3, 1).UtcTicks() - DateTime::FromUtc(2024, 2, 28).UtcTicks(), 2 * kTicksPerDay);
    // The last second of year 9999 plus all but one of its ticks is kMaxTicks itself, so that
    // limit is a valid date.
    EXPECT_EQ(DateTime::FromUtc(9999, 12, 31, 23, 59, 59).UtcTicks() + kTicksPerSecond - 1, DateTime::kMaxTicks);
    EXPECT_EQ(DateTime::FromUtc(1969, 12, 31, 23, 59, 59).UnixSeconds(), -1);
    EXPECT_EQ((DateTime::FromUtc(1970, 1, 1) + TimeSpan::FromTicks(-1)).UnixSeconds(), -1);  // rounds down
}

TEST(DateTime, ArithmeticSaturatesAtTheEndsInsteadOfOverflowing) {
    const DateTime start = DateTime::FromUtc(2024, 1, 1);
    EXPECT_EQ((start + TimeSpan::FromTicks(kMaxInt64)).UtcTicks(), DateTime::kMaxTicks);
    EXPECT_EQ((start + TimeSpan::FromTicks(kMinInt64)).UtcTicks(), 0);
    EXPECT_EQ(TimeSpan::FromHoursMinutesSeconds(kMaxInt64, 0, 0).Ticks(), kMaxInt64);
    EXPECT_EQ(TimeSpan::FromHoursMinutesSeconds(kMinInt64, 0, 0).Ticks(), kMinInt64);
    // The hours alone still fit; the 60 minutes add one more hour and pass the limit. The sum has
    // to saturate, not just each product.
    EXPECT_EQ(TimeSpan::FromHoursMinutesSeconds(kMaxInt64 / kTicksPerHour, 60, 0).Ticks(), kMaxInt64);
    EXPECT_EQ(TimeSpan::FromSeconds(kMinInt64 / 2).Ticks(), kMinInt64);
    EXPECT_EQ((TimeSpan::FromTicks(kMinInt64) - TimeSpan::FromTicks(1)).Ticks(), kMinInt64);
    // The minimum has no positive counterpart in 64 bits, so negating it gives the maximum.
    EXPECT_EQ((-TimeSpan::FromTicks(kMinInt64)).Ticks(), kMaxInt64);
    EXPECT_EQ(DateTime::FromUtcTicks(-5).UtcTicks(), 0);
}

TEST(TimeSpan, ComponentsTruncateTowardZeroAndKeepTheSign) {
    const TimeSpan span = TimeSpan::FromHoursMinutesSeconds(26, 3, 9);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 9);
    const TimeSpan justUnderSixHours = TimeSpan::FromHoursMinutesSeconds(6, 0, 0) - TimeSpan::FromTicks(1);
    EXPECT_EQ(justUnderSixHours.Hours(), 5);
    EXPECT_EQ(justUnderSixHours.Minutes(), 59);
    EXPECT_EQ(justUnderSixHours.Seconds(), 59);
    // The span is -90 seconds. Rounding down would give -2 minutes and +30 seconds; truncation
    // keeps both parts negative.
    const TimeSpan negative = TimeSpan::FromHoursMinutesSeconds(0, -1, -30);
    EXPECT_EQ(negative.Minutes(), -1);
    EXPECT_EQ(negative.Seconds(), -30);
    EXPECT_DOUBLE_EQ(negative.TotalSeconds(), -90.0);
}

TEST(TimeSpan, TheClockFormShowsDaysOnlyFromOneWholeDayOn) {
    const struct {
        TimeSpan span;
        const char* text;
    } cases[] = {
        {TimeSpan::FromSeconds(0), "00:00:00"},
        {TimeSpan::FromSeconds(65), "00:01:05"},
        {TimeSpan::FromSeconds(3725), "01:02:05"},
        {TimeSpan::FromSeconds(90000), "1.01:00:00"},
        {TimeSpan::FromSeconds(-5), "-00:00:05"},
        {TimeSpan::FromTicks(-1), "00:00:00"},
        {TimeSpan::FromSeconds(std::numeric_limits<std::int32_t>::max()), "24855.03:14:07"},
        {TimeSpan::FromTicks(kMinInt64), "-10675199.02:48:05"},
    };
    // 90000 seconds is one day and one hour, hence "1.01:00:00". A span of -1 tick has no whole
    // second to show and prints without a minus sign.
    for (const auto& c : cases) EXPECT_EQ(c.span.ToClockString(), c.text) << c.span.Ticks();
}

}  // namespace
}  // namespace engine
