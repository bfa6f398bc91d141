#pragma once
// Rules for player names beyond what the pipe form needs: a name is shown on every player's
// board, so it may not hide itself or reorder the text around it. Outer spaces are trimmed (they
// made "Ann" and "Ann " two players who look alike); a name of spaces only, or one holding a
// bidirectional control (U+202A-U+202E, U+2066-U+2069) or a zero-width character (U+200B-U+200F,
// U+FEFF), is refused. Texts of entries are not names and keep their spaces.
//
//   std::string name = lb::UnescapePathSegment(segment);
//   if (auto error = lb::TidyBoardName(name)) { /* 400 with *error */ }
//   if (auto error = lb::CheckBoardText(name, "name", 64, false)) { ... }

#include <optional>
#include <string>
#include <string_view>

namespace lb {

// Trims outer spaces of `name` in place; returns a one-line reason when it may not be stored.
std::optional<std::string> TidyBoardName(std::string& name);

// True when `text` holds one of the invisible or reordering characters named above.
bool HoldsHiddenCharacter(std::string_view text);

}  // namespace lb
