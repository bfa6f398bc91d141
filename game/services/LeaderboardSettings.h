#pragma once
// Where the online leaderboard lives and the board's two codes, read from a JSON file:
//
//   { "baseUrl": "http://127.0.0.1:8080/lb/", "probeUrl": "http://127.0.0.1:8080/health",
//     "privateCode": "...", "publicCode": "..." }
//
// The local leaderboard server writes this file at DefaultPath(). The private code allows
// writing to the board: it is a secret, so no error message, log line or screen ever shows it
// (or the public code). Load() fails with a message that says what to fix; the game then keeps
// running with the leaderboard offline.
//
//   auto loaded = LeaderboardSettings::Load(LeaderboardSettings::DefaultPath());
//   if (auto* error = std::get_if<std::string>(&loaded)) engine::Log::Warning(*error);

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace VantryGames {

struct LeaderboardSettings {
    std::string baseUrl;      // http(s) address ending where a code is appended ("/lb/")
    std::string probeUrl;     // the connectivity check's page
    std::string privateCode;  // write code: letters, digits, '_' and '-'; secret
    std::string publicCode;   // read code: letters, digits, '_' and '-'

    // ${XDG_DATA_HOME:-$HOME/.local/share}/swerve/leaderboard.json; "" when neither is set.
    static std::filesystem::path DefaultPath();
    static std::variant<LeaderboardSettings, std::string> Load(const std::filesystem::path& file);
    static std::variant<LeaderboardSettings, std::string> Parse(std::string_view jsonText);
};

}  // namespace VantryGames
