// The leaderboard's download format, turned into entries sorted highest score first.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/platform/PackedDateTime.h"
#include "game/services/LeaderboardManager.h"

namespace VantryGames {
namespace {

// A 32-bit signed decimal with optional spaces around it and an optional sign.
std::optional<int> ParseScore(std::string_view field) {
    // Parsed in 64 bits so that the range can be tested before narrowing: 2147483648 is refused
    // here instead of wrapping to a negative score.
    const std::optional<std::int64_t> value = engine::ParseSignedDecimal(field);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

}  // namespace

std::optional<std::vector<PlayerLeaderboardData>> LeaderboardManager::ConvertData(std::string_view text,
                                                                                   std::string& error) {
    std::vector<PlayerLeaderboardData> entries;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // find gives npos when no newline is left; min turns that into the text's length, so the
        // last line needs no newline.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // For "A|1\nB|2" this drops 4 characters, then 3. The min matters in the second round, as
        // remove_prefix past the end is undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before empty lines are skipped, so the number in an error matches the line in
        // the received body.
        ++lineNumber;
        if (line.empty()) continue;

        const std::size_t firstBar = line.find('|');
        if (firstBar == std::string_view::npos) {
            error = "leaderboard: line " + std::to_string(lineNumber) + " has no score (expected NAME|SCORE)";
            return std::nullopt;
        }
        std::string_view scoreField = line.substr(firstBar + 1);
        // Drops further fields: "120|7" becomes "120". Without a second bar, find gives npos and
        // substr keeps the whole field.
        scoreField = scoreField.substr(0, scoreField.find('|'));
        const std::optional<int> score = ParseScore(scoreField);
        if (!score) {
            error = "leaderboard: line " + std::to_string(lineNumber) + " has a score that is not a 32-bit integer";
            return std::nullopt;
        }
        PlayerLeaderboardData& entry = entries.emplace_back();
        entry.SetName(std::string(line.substr(0, firstBar)));
        entry.SetBestScore(*score);
    }
    const PlayerLeaderboardDataComparer comparer;
    // A negative Compare puts x first. std::sort promises no order among entries that compare
    // equal.
    std::sort(entries.begin(), entries.end(),
              [&comparer](const PlayerLeaderboardData& x, const PlayerLeaderboardData& y) { return comparer.Compare(x, y) < 0; });
    return entries;
}

}  // namespace VantryGames
