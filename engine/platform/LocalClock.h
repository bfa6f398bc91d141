#pragma once
// The device's clock and time zone. UtcNow() is the current instant; the local wall clock at
// an instant comes from the C library's time-zone database, which follows the TZ environment
// variable (read again by ReloadTimeZone(), for a zone changed while the app runs).
//
//   DateTime now = LocalClock::UtcNow();
//   LocalDateTime wall = LocalClock::ToLocal(now);     // wall.hour, wall.utcOffsetSeconds ...
//
// Tests set the clock with a ManualClock, which stands in for the system clock while it lives:
//
//   ManualClock clock(DateTime::FromUtc(2024, 1, 1));
//   clock.Advance(TimeSpan::FromSeconds(10));
//
// Main thread only (the zone is process-wide state of the C library).

#include <cstdint>
#include <optional>

#include "engine/platform/DateTime.h"

namespace engine {

// What the wall clock of the local zone reads at one instant.
struct LocalDateTime {
    std::int64_t wallTicks = 0;     // ticks since 0001-01-01 00:00:00 of local wall-clock time
    int utcOffsetSeconds = 0;       // local minus UTC at that instant (daylight saving included)
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class LocalClock {
public:
    static DateTime UtcNow();  // the system clock, or the live ManualClock

    static LocalDateTime ToLocal(DateTime instant);
    static int UtcOffsetSecondsAt(DateTime instant);
    // The instant at which the local wall clock reads wallTicks; in a gap (clocks moved forward)
    // or an overlap (moved back) one of the nearby instants. Empty when it falls outside the
    // instant range.
    static std::optional<DateTime> FromLocalWallTicks(std::int64_t wallTicks);

    static void ReloadTimeZone();  // re-reads TZ (tzset)
};

// A clock that tests set by hand; while one lives, LocalClock::UtcNow() reads it. The newest
// live ManualClock wins; destroying it gives the clock back to the previous one or the system.
class ManualClock {
public:
    explicit ManualClock(DateTime now);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    DateTime Now() const { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(TimeSpan span) { now_ = now_ + span; }  // negative spans move it back

private:
    DateTime now_;
    ManualClock* previous_;
};

}  // namespace engine
