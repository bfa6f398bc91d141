#pragma once
// The tuning keys as people read them, made from the same list the loader uses
// (TuningKeys.h): the README's table and docs/tuning.example.json. The swerve-tuning-docs tool
// (the cmake target tuning-docs) writes both into the source tree, and a test fails when the
// committed copies differ from what the list renders.
//
//   std::string readme = ...;
//   std::string why;
//   if (auto updated = WithTuningTable(readme, why)) readme = *updated;

#include <optional>
#include <string>
#include <string_view>

#include "content/tuning/TuningKeys.h"

namespace content::tuning {

// The README's table sits between these two lines.
inline constexpr std::string_view kReadmeTableBegin = "<!-- tuning keys: made by the tuning-docs target from content/tuning/TuningKeys.cpp -->";
inline constexpr std::string_view kReadmeTableEnd = "<!-- end of tuning keys -->";

std::string DefaultText(const TuningKey& key);  // "15.0", "5", "[0.35, 0.62, 0.3]"
std::string RangeText(const TuningKey& key);    // "0 to 80", "0.0 to 1.0" for a colour's channels

// The Markdown table of every key: name, default, range, what it sets; newline-ended.
std::string TuningTableMarkdown();
// A tuning file of every key at its default, in the list's order; newline-ended.
std::string TuningExampleJson();

// `readme` with the text between the two marker lines replaced by the table; nullopt, with
// *why, when the markers are missing or out of order.
std::optional<std::string> WithTuningTable(std::string_view readme, std::string* why);

}  // namespace content::tuning
