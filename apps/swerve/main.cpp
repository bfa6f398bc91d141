// swerve: the game. Parses the command line and hands the options to the start-up
// (GameStartup.h), which builds the game and runs it.
//
//   swerve                                       the window, 540 x 960, from the boot scene
//   swerve --window 720x1280 --fullscreen        another size, or the whole screen
//   swerve --autoplay --frames 600 --screenshot shot.png   a demo run that ends with a PNG
//   swerve --headless --frames 600               600 frames of 1/60 s without a window
//   swerve --scene Upgrade --data-dir /tmp/sw    another scene first, another save folder

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/swerve/GameStartup.h"

namespace {

// ${XDG_DATA_HOME:-$HOME/.local/share}/swerve, or empty when neither variable says where.
std::filesystem::path DefaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) return std::filesystem::path(dataHome) / "swerve";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share" / "swerve";
    return {};
}

// "540x960" -> 540, 960; false for anything else (sizes 1 to 16384).
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto parse = [](const std::string& part, int& value) {
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        value = std::stoi(part);
        return value >= 1 && value <= 16384;
    };
    return parse(text.substr(0, x), width) && parse(text.substr(x + 1), height);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Swerve: an endless driving game"};
    swerve::GameOptions options;
    options.dataFolder = DefaultDataFolder();
    std::string windowSize = "540x960";
    app.add_flag("--headless", options.headless, "Run without a window, at a fixed 1/60 s per frame");
    app.add_option("--frames", options.frames,
                   "Frames to run, then exit (default: until the window closes; 600 headless; 180 with --screenshot)")
        ->check(CLI::PositiveNumber);
    app.add_flag("--autoplay", options.autoplay, "Let a simple driver press Play and steer around the traffic");
    app.add_option("--data-dir", options.dataFolder,
                   "Folder of the player's saved data (default: $XDG_DATA_HOME/swerve); the screenshot cache goes "
                   "into its cache/ folder");
    app.add_option("--config", options.leaderboardConfig,
                   "Leaderboard settings file (default: leaderboard.json in $XDG_DATA_HOME/swerve, written by "
                   "scripts/start-leaderboard.sh)")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot", options.screenshotFile, "Write the last frame to this PNG file and exit");
    app.add_option("--scene", options.sceneName, "Scene to open after start-up: Boot, Gameplay, Character, Upgrade, Empty");
    app.add_option("--window", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 540x960, portrait)");
    app.add_flag("--fullscreen", options.fullScreen, "Full screen at the desktop's resolution");
    CLI11_PARSE(app, argc, argv);

    if (!ParseWindowSize(windowSize, options.windowWidthPixels, options.windowHeightPixels)) {
        std::fprintf(stderr, "swerve: --window wants WIDTHxHEIGHT in pixels, such as 540x960; got '%s'\n", windowSize.c_str());
        return 2;
    }
    if (app.count("--data-dir") > 0) options.cacheFolder = options.dataFolder / "cache";

    std::string error;
    auto game = swerve::Game::Start(options, &error);
    if (!game) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return game->Run();
}
