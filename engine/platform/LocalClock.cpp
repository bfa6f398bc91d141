#include "engine/platform/LocalClock.h"

#include <cassert>
#include <chrono>
#include <ctime>

namespace engine {
namespace {
ManualClock* liveManualClock = nullptr;

bool ToLocalTm(DateTime instant, std::tm& local) {
    const std::time_t seconds = static_cast<std::time_t>(instant.UnixSeconds());
    return localtime_r(&seconds, &local) != nullptr;
}
}  // namespace

DateTime LocalClock::UtcNow() {
    if (liveManualClock != nullptr) return liveManualClock->Now();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(sinceEpoch);
    return DateTime::FromUtcTicks(DateTime::kUnixEpochTicks + ticks.count());
}

int LocalClock::UtcOffsetSecondsAt(DateTime instant) {
    std::tm local{};
    return ToLocalTm(instant, local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

LocalDateTime LocalClock::ToLocal(DateTime instant) {
    LocalDateTime result;
    std::tm local{};
    if (!ToLocalTm(instant, local)) local = {};
    result.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    // The offset may carry the wall clock past either end of the calendar; the ticks say so
    // honestly (below 0 or above kMaxTicks) while the fields come from the C library.
    result.wallTicks = instant.UtcTicks() + static_cast<std::int64_t>(result.utcOffsetSeconds) * kTicksPerSecond;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    return result;
}

std::optional<DateTime> LocalClock::FromLocalWallTicks(std::int64_t wallTicks) {
    if (wallTicks < 0 || wallTicks > DateTime::kMaxTicks) return std::nullopt;
    // Guess with the offset at the wall time read as UTC, then correct with the offset at the
    // guess: exact everywhere but within an offset change, where it lands beside it.
    const std::int64_t firstOffset = UtcOffsetSecondsAt(DateTime::FromUtcTicks(wallTicks)) * kTicksPerSecond;
    const std::int64_t guess = wallTicks - firstOffset;
    const std::int64_t offset = UtcOffsetSecondsAt(DateTime::FromUtcTicks(guess)) * kTicksPerSecond;
    const std::int64_t utcTicks = wallTicks - offset;
    if (utcTicks < 0 || utcTicks > DateTime::kMaxTicks) return std::nullopt;
    return DateTime::FromUtcTicks(utcTicks);
}

void LocalClock::ReloadTimeZone() { tzset(); }

ManualClock::ManualClock(DateTime now) : now_(now), previous_(liveManualClock) { liveManualClock = this; }

ManualClock::~ManualClock() {
    assert(liveManualClock == this && "ManualClock: destroy clocks in the reverse order of their creation");
    liveManualClock = previous_;
}

}  // namespace engine
