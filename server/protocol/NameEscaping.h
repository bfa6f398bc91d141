#pragma once
// Turns a path segment of the wire format back into the text the player typed, and checks that
// the text may be stored on a board.
//
// The game escapes a name byte by byte: a space becomes "+", reserved and non-ASCII bytes become
// "%xx" (either case of hex is accepted here); a "%" not followed by two hex digits is taken as
// it is, as browsers send it. A stored name or text may not hold anything that would break the
// pipe form of a board: a vertical bar, a line break or any control character; it must also be
// valid UTF-8 so that the JSON and XML forms can carry it. A slash is fine once it arrives
// escaped ("a%2fb"): an unescaped one ends the segment before it gets here.
//
//   std::string name = lb::UnescapePathSegment("Ann+Lee");
//   if (auto error = lb::CheckBoardText(name, "name", 64, /*mayBeEmpty=*/false)) { /* 400 */ }

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

// Decodes "+" and "%xx"; never longer than the segment.
std::string UnescapePathSegment(std::string_view segment);

// Checks a decoded name or text; `what` names it in the reason ("name", "text").
std::optional<std::string> CheckBoardText(std::string_view text, std::string_view what,
                                          std::size_t maxBytes, bool mayBeEmpty);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace lb
