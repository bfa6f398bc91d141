#pragma once
// Shared by the tests that play the real game in SDL's offscreen window: a fresh folder per test
// with a leaderboard nobody serves (the game must run with it unreachable), the game started
// there as the binary starts it, and a frame loop that stops at a condition.
//
//   folder_ = windowedtest::MakeGameFolder("swerve-pause");
//   game_ = windowedtest::StartGame(folder_, "Gameplay", &error);
//   ASSERT_TRUE(windowedtest::RunUntil(*game_, [&] { return ...; }, 600));

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "apps/swerve/GameStartup.h"

namespace windowedtest {

inline std::filesystem::path MakeGameFolder(const std::string& prefix) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (prefix + "-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "leaderboard.json")
        << R"({"baseUrl": "http://127.0.0.1:9/lb/", "probeUrl": "http://127.0.0.1:9/health",)"
        << R"( "privateCode": "private_code_for_tests", "publicCode": "0123456789abcdef01234567"})";
    return folder;
}

// Windowed, unpaced (no vsync, no frame limiter), its data and cache inside the folder.
inline std::unique_ptr<swerve::Game> StartGame(const std::filesystem::path& folder, const std::string& scene,
                                               std::string* error) {
    swerve::GameOptions options;
    options.dataFolder = folder / "data";
    options.cacheFolder = folder / "cache";
    options.leaderboardConfig = folder / "leaderboard.json";
    options.sceneName = scene;
    options.vsync = false;
    options.limitFrameRate = false;
    return swerve::Game::Start(options, error);
}

inline bool RunUntil(swerve::Game& game, const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        game.RunFrames(1);
        if (condition()) return true;
    }
    return false;
}

}  // namespace windowedtest
