#pragma once
// The packed 64-bit date-time form in which the daily reward time is stored, and the decimal
// text it is kept as.
//
//   bits 0..61  tick count (100 ns since 0001-01-01 00:00:00) of the instant in UTC
//   bit  62     0
//   bit  63     1: a local time (so every value written is negative as a signed number)
//
//   std::int64_t packed = PackLocalDateTime(DateTime::FromUtc(2024, 1, 1));  // -8584975396854775808
//   std::optional<DateTime> back = UnpackDateTime(packed);                   // the same instant
//
// A value with bit 63 clear is read as a plain tick count (its low 62 bits) of local wall-clock
// time. A value that decodes to no date of 0001 .. 9999, in UTC or on the local wall clock,
// unpacks to nothing.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/platform/DateTime.h"

namespace engine {

std::int64_t PackLocalDateTime(DateTime instant);
// The nearest instant whose wall clock lies inside 0001 .. 9999 in every zone (16 hours in from
// either end, beyond any offset the zone database holds), so that it unpacks again anywhere.
DateTime ClampToEveryZonesCalendar(DateTime instant);
std::optional<DateTime> UnpackDateTime(std::int64_t packed);

// A signed 64-bit decimal integer: optional white space around it, one optional leading '+' or
// '-', at least one digit, nothing else. Empty on anything else, overflow included.
std::optional<std::int64_t> ParseSignedDecimal(std::string_view text);

}  // namespace engine
