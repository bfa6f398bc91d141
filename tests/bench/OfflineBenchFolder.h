#pragma once
// A data folder for a benchmark that starts the whole game: a fresh temporary folder whose
// leaderboard settings name a port nothing listens on, so no figure waits on the network.
//
//   static const std::filesystem::path folder = MakeOfflineBenchFolder("swerve-bench-game");
//   options.leaderboardConfig = folder / "leaderboard.json";

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

inline std::filesystem::path MakeOfflineBenchFolder(const std::string& prefix) {
    auto path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::ofstream(path / "leaderboard.json")
        << R"({"baseUrl": "http://127.0.0.1:9/lb/", "probeUrl": "http://127.0.0.1:9/health",)"
        << R"( "privateCode": "private_code_for_bench", "publicCode": "0123456789abcdef01234567"})";
    return path;
}
