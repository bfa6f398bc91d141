#pragma once
// A data folder for a benchmark that starts the whole game: a fresh temporary folder whose
// leaderboard settings name a port nothing listens on, so no figure waits on the network. The
// folder goes when the benchmark program exits.
//
//   static const std::filesystem::path folder = MakeOfflineBenchFolder("swerve-bench-game");
//   options.leaderboardConfig = folder / "leaderboard.json";

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// Made before the callers' static folder paths, so it outlives them and every game they start.
struct BenchFoldersRemovedAtExit {
    std::vector<std::filesystem::path> folders;
    ~BenchFoldersRemovedAtExit() {
        std::error_code ignored;
        for (const std::filesystem::path& folder : folders) std::filesystem::remove_all(folder, ignored);
    }
};

inline std::filesystem::path MakeOfflineBenchFolder(const std::string& prefix) {
    static BenchFoldersRemovedAtExit removedAtExit;
    auto path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    removedAtExit.folders.push_back(path);
    std::ofstream(path / "leaderboard.json")
        << R"({"baseUrl": "http://127.0.0.1:9/lb/", "probeUrl": "http://127.0.0.1:9/health",)"
        << R"( "privateCode": "private_code_for_bench", "publicCode": "0123456789abcdef01234567"})";
    return path;
}
