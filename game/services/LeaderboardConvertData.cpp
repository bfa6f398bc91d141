// The leaderboard's download format, turned into entries sorted highest score first.

#include <algorithm>
#include <charconv>

#include "game/services/LeaderboardManager.h"

namespace VantryGames {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A 32-bit signed decimal with optional spaces around it and an optional sign.
std::optional<int> ParseScore(std::string_view field) {
    while (!field.empty() && IsSpace(field.front())) field.remove_prefix(1);
    while (!field.empty() && IsSpace(field.back())) field.remove_suffix(1);
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        if (!field.empty() && field.front() == '-') return std::nullopt;  // "+-5"
    }
    if (field.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<PlayerLeaderboardData>> LeaderboardManager::ConvertData(std::string_view text,
                                                                                   std::string& error) {
    std::vector<PlayerLeaderboardData> entries;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (line.empty()) continue;

        const std::size_t firstBar = line.find('|');
        if (firstBar == std::string_view::npos) {
            error = "leaderboard: line " + std::to_string(lineNumber) + " has no score (expected NAME|SCORE)";
            return std::nullopt;
        }
        std::string_view scoreField = line.substr(firstBar + 1);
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
    std::sort(entries.begin(), entries.end(),
              [&comparer](const PlayerLeaderboardData& x, const PlayerLeaderboardData& y) { return comparer.Compare(x, y) < 0; });
    return entries;
}

}  // namespace VantryGames
