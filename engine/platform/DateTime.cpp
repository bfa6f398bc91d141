/*
 * Turns calendar dates and component values into ticks and does arithmetic on them that stops at
 * the ends of the 64-bit range instead of wrapping. A date becomes a day number, then ticks since
 * 1970, then ticks since year 1, which FromUtcTicks clamps to the instant range. Because instants
 * stay inside that range, two of them can be subtracted without an overflow check.
 */
#include "engine/platform/DateTime.h"

#include <cstdio>
#include <limits>

namespace engine {
namespace {
constexpr std::int64_t kMaxSpanTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinSpanTicks = std::numeric_limits<std::int64_t>::min();

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow needs two operands of the same sign, so the sign of b alone tells which end was
    // passed.
    return b > 0 ? kMaxSpanTicks : kMinSpanTicks;
}

std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // A zero factor cannot overflow, so unlike signs mean the lower end and like signs the upper.
    return (a < 0) != (b < 0) ? kMinSpanTicks : kMaxSpanTicks;
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 gives year 1969, era
    // 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080; 4 * 146097 + 135080 - 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years too, keeping yearOfEra in 0 .. 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}
}  // namespace

TimeSpan TimeSpan::FromSeconds(std::int64_t seconds) { return TimeSpan(SaturatingMultiply(seconds, kTicksPerSecond)); }

TimeSpan TimeSpan::FromHoursMinutesSeconds(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
    std::int64_t ticks = SaturatingMultiply(hours, kTicksPerHour);
    ticks = SaturatingAdd(ticks, SaturatingMultiply(minutes, kTicksPerMinute));
    return TimeSpan(SaturatingAdd(ticks, SaturatingMultiply(seconds, kTicksPerSecond)));
}

std::string TimeSpan::ToClockString() const {
    // Component-wise, so that the most negative span needs no negation.
    const std::int64_t days = Days();
    const int hours = Hours(), minutes = Minutes(), seconds = Seconds();
    const bool negative = ticks_ < 0;
    auto magnitude = [](std::int64_t value) { return static_cast<unsigned long long>(value < 0 ? -value : value); };
    char text[48];
    if (days != 0) {
        std::snprintf(text, sizeof text, "%s%llu.%02llu:%02llu:%02llu", negative ? "-" : "", magnitude(days),
                      magnitude(hours), magnitude(minutes), magnitude(seconds));
    } else {
        // A negative span under one second has only zero components here and prints as 00:00:00,
        // without a sign.
        std::snprintf(text, sizeof text, "%s%02llu:%02llu:%02llu", negative && (hours | minutes | seconds) ? "-" : "",
                      magnitude(hours), magnitude(minutes), magnitude(seconds));
    }
    return text;
}

TimeSpan TimeSpan::operator+(TimeSpan other) const { return TimeSpan(SaturatingAdd(ticks_, other.ticks_)); }

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(ticks_, other.ticks_, &difference)) return TimeSpan(difference);
    // Overflow means that subtracting a negative span passed the top, or a positive one the
    // bottom.
    return TimeSpan(other.ticks_ < 0 ? kMaxSpanTicks : kMinSpanTicks);
}

TimeSpan TimeSpan::operator-() const { return TimeSpan(ticks_ == kMinSpanTicks ? kMaxSpanTicks : -ticks_); }

DateTime DateTime::FromUtc(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const TimeSpan sinceEpoch = TimeSpan::FromTicks(SaturatingMultiply(days, kTicksPerDay)) +
                                TimeSpan::FromHoursMinutesSeconds(hour, minute, second);
    return FromUtcTicks(SaturatingAdd(kUnixEpochTicks, sinceEpoch.Ticks()));
}

std::int64_t DateTime::UnixSeconds() const {
    const std::int64_t ticks = ticks_ - kUnixEpochTicks;  // no overflow: both lie in 0 .. kMaxTicks
    // Division truncates toward zero, so instants before 1970 are rounded down by hand: -1 tick
    // gives -((1 + 9999999) / 10000000) = -1.
    return ticks >= 0 ? ticks / kTicksPerSecond : -((-ticks + kTicksPerSecond - 1) / kTicksPerSecond);
}

DateTime DateTime::operator+(TimeSpan span) const { return FromUtcTicks(SaturatingAdd(ticks_, span.Ticks())); }

TimeSpan DateTime::operator-(DateTime earlier) const { return TimeSpan::FromTicks(ticks_ - earlier.ticks_); }

}  // namespace engine
