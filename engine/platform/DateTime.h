#pragma once
// Time spans and instants on one scale: ticks of 100 nanoseconds, instants counted from
// 0001-01-01 00:00:00 UTC. A DateTime is an instant and knows no time zone; LocalClock tells
// what the wall clock of the device's zone reads at it.
//
//   TimeSpan period = TimeSpan::FromHoursMinutesSeconds(6, 0, 0);
//   DateTime due = LocalClock::UtcNow() + period;
//   TimeSpan left = due - LocalClock::UtcNow();        // left.Hours(), left.Minutes(), ...
//
// Arithmetic saturates instead of overflowing: spans stay inside the 64-bit tick range and
// instants inside 0001-01-01 .. 9999-12-31 23:59:59.9999999.

#include <compare>
#include <cstdint>
#include <string>

namespace engine {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// A signed length of time in ticks.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    static TimeSpan FromSeconds(std::int64_t seconds);
    // Any values, negative too; a sum beyond the tick range saturates at its end.
    static TimeSpan FromHoursMinutesSeconds(std::int64_t hours, std::int64_t minutes, std::int64_t seconds);

    constexpr std::int64_t Ticks() const { return ticks_; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    // Components, each truncated toward zero and carrying the span's sign (-1:30 has Minutes() -1).
    std::int64_t Days() const { return ticks_ / kTicksPerDay; }
    int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }

    // The clock form "[-][d.]hh:mm:ss": days and a point only from one whole day on.
    std::string ToClockString() const;

    TimeSpan operator+(TimeSpan other) const;  // saturating
    TimeSpan operator-(TimeSpan other) const;  // saturating
    TimeSpan operator-() const;                // saturating (the most negative span has no opposite)
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    std::int64_t ticks_ = 0;
};

// An instant, as UTC ticks since 0001-01-01 00:00:00.
class DateTime {
public:
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

    constexpr DateTime() = default;
    // Ticks outside 0 .. kMaxTicks are clamped to the nearer end.
    static constexpr DateTime FromUtcTicks(std::int64_t ticks) {
        return DateTime(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks));
    }
    // A calendar date and time of day in UTC (no checks beyond the clamp of FromUtcTicks).
    static DateTime FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    constexpr std::int64_t UtcTicks() const { return ticks_; }
    std::int64_t UnixSeconds() const;  // whole seconds since 1970-01-01 UTC, rounded down

    DateTime operator+(TimeSpan span) const;       // clamped to the instant range
    TimeSpan operator-(DateTime earlier) const;    // exact: both lie in the instant range
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
    std::int64_t ticks_ = 0;
};

}  // namespace engine
