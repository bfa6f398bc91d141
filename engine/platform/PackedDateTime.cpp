#include "engine/platform/PackedDateTime.h"

#include <charconv>

#include "engine/platform/LocalClock.h"

namespace engine {
namespace {
constexpr std::uint64_t kLocalKindBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kTickMask = (std::uint64_t{1} << 62) - 1;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::int64_t PackLocalDateTime(DateTime instant) {
    // Instants are never before 0001-01-01 UTC, so the ticks fit the 62 bits as they are (the
    // format's "plus 2^62" for negative UTC ticks never applies). Unsigned to signed is modular
    // in C++20: bit 63 becomes the sign.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(instant.UtcTicks()) & kTickMask) | kLocalKindBit);
}

DateTime ClampToEveryZonesCalendar(DateTime instant) {
    constexpr std::int64_t kMargin = 16 * kTicksPerHour;
    const std::int64_t ticks = instant.UtcTicks();
    if (ticks < kMargin) return DateTime::FromUtcTicks(kMargin);
    if (ticks > DateTime::kMaxTicks - kMargin) return DateTime::FromUtcTicks(DateTime::kMaxTicks - kMargin);
    return instant;
}

std::optional<DateTime> UnpackDateTime(std::int64_t packed) {
    const std::uint64_t bits = static_cast<std::uint64_t>(packed);
    const std::int64_t ticks = static_cast<std::int64_t>(bits & kTickMask);
    if ((bits & kLocalKindBit) == 0) return LocalClock::FromLocalWallTicks(ticks);
    // Ticks past the calendar's end include those just below 2^62, which stand for UTC instants
    // before 0001-01-01: neither is a date this clock can hold.
    if (ticks > DateTime::kMaxTicks) return std::nullopt;
    const DateTime instant = DateTime::FromUtcTicks(ticks);
    const std::int64_t wallTicks = LocalClock::ToLocal(instant).wallTicks;
    if (wallTicks < 0 || wallTicks > DateTime::kMaxTicks) return std::nullopt;
    return instant;
}

std::optional<std::int64_t> ParseSignedDecimal(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;  // from_chars would take "+-5"
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace engine
