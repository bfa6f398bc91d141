/*
 * Renders the list from TuningKeys() as a Markdown table and as a JSON object, and splices the
 * table into a README's text. Both renderings take their defaults from DefaultText, so they show
 * the same values. Results are returned as new strings, and no state is kept between calls.
 */
#include "content/tuning/TuningDocs.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace content::tuning {
namespace {

// A double as JSON writes it: the shortest text that reads back as the same double ("15.0",
// "0.15"), so the example file holds exactly the defaults.
std::string JsonNumber(double value) { return nlohmann::json(value).dump(); }

std::string Compact(double value) {
    // Whole values lose their fraction, so 80.0 gives "80" while 0.15 goes to JsonNumber. The 1e15
    // bound keeps the cast within long long; infinity fails it, and NaN fails the equality.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    return JsonNumber(value);
}

}  // namespace

std::string DefaultText(const TuningKey& key) {
    switch (key.kind) {
        case TuningKind::WholeNumber: return std::to_string(static_cast<long long>(key.defaultValue[0]));
        case TuningKind::Number: return JsonNumber(key.defaultValue[0]);
        case TuningKind::Colour:
            return "[" + JsonNumber(key.defaultValue[0]) + ", " + JsonNumber(key.defaultValue[1]) + ", " +
                   JsonNumber(key.defaultValue[2]) + "]";
    }
    return {};
}

std::string RangeText(const TuningKey& key) { return Compact(key.minimum) + " to " + Compact(key.maximum); }

std::string TuningTableMarkdown() {
    std::string table = "| Key | Default | Range | What it sets |\n|---|---|---|---|\n";
    for (const TuningKey& key : TuningKeys()) {
        const std::string range = key.kind == TuningKind::Colour ? "each " + RangeText(key) : RangeText(key);
        table += "| `" + std::string(key.name) + "` | `" + DefaultText(key) + "` | " + range + " | " + std::string(key.sets) + " |\n";
    }
    return table;
}

std::string TuningExampleJson() {
    std::string text = "{\n";
    const auto keys = TuningKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // JSON allows no comma after the last entry. Names go in unescaped, so a key must not
        // contain quotes or backslashes.
        text += "  \"" + std::string(keys[i].name) + "\": " + DefaultText(keys[i]) + (i + 1 < keys.size() ? ",\n" : "\n");
    }
    return text + "}\n";
}

std::optional<std::string> WithTuningTable(std::string_view readme, std::string* why) {
    const std::size_t begin = readme.find(kReadmeTableBegin);
    const std::size_t end = readme.find(kReadmeTableEnd);
    // Both searches take the first match, so an end marker ahead of the begin marker fails even if
    // another follows.
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) {
        if (why != nullptr) {
            *why = "the README needs the line " + std::string(kReadmeTableBegin) + " and, after it, " + std::string(kReadmeTableEnd);
        }
        return std::nullopt;
    }
    // Both markers survive the splice, so running it again on its own result changes nothing.
    const std::size_t tableStart = begin + kReadmeTableBegin.size();
    return std::string(readme.substr(0, tableStart)) + "\n" + TuningTableMarkdown() + std::string(readme.substr(end));
}

}  // namespace content::tuning
