/*
 * Checks the packing of an instant into one signed 64-bit number and back, and the strict parser
 * for such numbers written as text. The top bit says how the ticks are meant: set, they are UTC;
 * clear, they are wall-clock ticks of the current zone. The results therefore depend on the
 * process's time zone, which each packing test sets through ScopedTimeZone before it converts
 * anything.
 */
#include "engine/platform/PackedDateTime.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/LocalClock.h"
#include "tests/engine/platform/TimeZoneTestSupport.h"

namespace engine {
namespace {

using testing::ScopedTimeZone;

// The top bit alone is -9223372036854775808; adding the 638396640000000000 ticks of 2024-01-01 UTC
// gives this value.
constexpr std::int64_t kNewYear2024Packed = -8584975396854775807 - 1;  // -8584975396854775808

TEST(PackedDateTime, AnInstantPacksToItsUtcTicksWithTheLocalBitWhateverTheZone) {
    ScopedTimeZone zone("UTC");
    for (const char* name : {"UTC", "Asia/Tokyo", "America/New_York", "Pacific/Chatham"}) {
        zone.Set(name);
        EXPECT_EQ(PackLocalDateTime(DateTime::FromUtc(2024, 1, 1)), kNewYear2024Packed) << name;
        // Tick 0 leaves nothing but the top bit, which is the smallest 64-bit value.
        EXPECT_EQ(PackLocalDateTime(DateTime::FromUtcTicks(0)), std::numeric_limits<std::int64_t>::min()) << name;
    }
}

TEST(PackedDateTime, UnpackingInAnotherZoneGivesTheSameInstantToTheTick) {
    ScopedTimeZone zone("Asia/Tokyo");
    // The odd 1234567 ticks are a fraction of a second that is not a whole number of milliseconds,
    // so any rounding on the way would show.
    const DateTime written = DateTime::FromUtc(2024, 7, 1, 12, 34, 56) + TimeSpan::FromTicks(1234567);
    const std::int64_t packed = PackLocalDateTime(written);
    zone.Set("America/New_York");
    const auto read = UnpackDateTime(packed);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->UtcTicks(), written.UtcTicks());
    // New York is four hours behind UTC in July, so 12:34 UTC reads as 8:34 there.
    EXPECT_EQ(LocalClock::ToLocal(*read).hour, 8);
}

// Tokyo is nine hours ahead of UTC, so a wall clock at 9:00 on 1 January means midnight UTC of the
// same day.
TEST(PackedDateTime, AValueWithoutTheLocalBitIsReadAsLocalWallClockTicks) {
    ScopedTimeZone zone("Asia/Tokyo");
    const std::int64_t tokyoNineOClock = DateTime::FromUtc(2024, 1, 1, 9).UtcTicks();
    const auto read = UnpackDateTime(tokyoNineOClock);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, DateTime::FromUtc(2024, 1, 1));
    // Bit 62 set (a UTC marker elsewhere) is not part of the tick count either.
    const auto withBit62 = UnpackDateTime(tokyoNineOClock | (std::int64_t{1} << 62));
    ASSERT_TRUE(withBit62.has_value());
    EXPECT_EQ(*withBit62, DateTime::FromUtc(2024, 1, 1));
}

TEST(PackedDateTime, ValuesOutsideTheCalendarUnpackToNothing) {
    ScopedTimeZone zone("Asia/Tokyo");
    const std::int64_t localBit = std::numeric_limits<std::int64_t>::min();
    EXPECT_FALSE(UnpackDateTime(-1).has_value());                                  // all 62 tick bits set
    EXPECT_FALSE(UnpackDateTime(localBit | (DateTime::kMaxTicks + 1)).has_value());  // past 9999 in UTC
    // Valid in UTC, but Tokyo's wall clock has already left 9999.
    EXPECT_FALSE(UnpackDateTime(localBit | (DateTime::kMaxTicks - kTicksPerHour)).has_value());
    EXPECT_FALSE(UnpackDateTime(DateTime::kMaxTicks + 1).has_value());
    // Ten hours before the end leaves Tokyo one hour inside 9999, so the limit is the local time
    // and not a wider margin.
    EXPECT_TRUE(UnpackDateTime(localBit | (DateTime::kMaxTicks - 10 * kTicksPerHour)).has_value());
}

// Both ends of the 64-bit range must parse while one step beyond either is refused and not
// wrapped. The lower end matters most: its magnitude is one more than the largest positive value,
// so it cannot be read as a positive number and then negated.
TEST(ParseSignedDecimal, AcceptsOneSignedIntegerWithSurroundingSpaceAndNothingElse) {
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"-8584975396854775808", kNewYear2024Packed},
        {"  \t-12\r\n", -12},
        {"+7", 7},
        {"0", 0},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-7", std::nullopt},
        {"--7", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"12.5", std::nullopt},
        {"1,000", std::nullopt},
        {"0x10", std::nullopt},
        {"\xd9\xa1\xd9\xa2", std::nullopt},  // Arabic-Indic digits
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSignedDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace engine
