/*
 * Turns argv into a CommandLine that holds either filled GameOptions or an exit code with the text
 * to print. CLI11 writes most options straight into GameOptions, while the frame count and window
 * size arrive as text and go through the parsers here, so their errors read like the others.
 * Defaults are set before parsing and survive when an option is absent. Nothing is printed and the
 * process isn't ended here; the caller does both.
 */
#include "apps/swerve/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace swerve {
namespace {

// Fits in a 32-bit int, which makes the cast in ParseFrames lossless. It has ten digits, hence the
// length limit there.
constexpr int kMaxFrames = 1'000'000'000;  // 190 days at 60 frames a second

// ${XDG_DATA_HOME:-$HOME/.local/share}/swerve, or empty when neither variable says where.
std::filesystem::path DefaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty value isn't absolute, so it is passed over and HOME decides, as the XDG
    // base directory rules ask.
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) return std::filesystem::path(dataHome) / "swerve";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share" / "swerve";
    // Game::Start refuses an empty data folder with a message that names both variables, so no
    // guess is made here.
    return {};
}

// The value as typed, cut short so that a pasted page cannot flood the message.
std::string Quoted(const std::string& text) {
    // Counted in bytes: 40 are shown whole, and 41 become the first 40 and "...".
    constexpr std::size_t kShown = 40;
    return "'" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "'";
}

// "600" -> 600; "" and the reason for anything that is not 1 to kMaxFrames.
std::string ParseFrames(const std::string& text, int& frames) {
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const std::size_t firstNonZero = text.find_first_not_of('0');
    // For "000" the search for a non-zero character finds nothing. That case must return before
    // substr below, which would throw on npos.
    const bool isZero = digitsOnly && firstNonZero == std::string::npos;
    if (!digitsOnly || isZero) return "--frames wants a whole number of frames from 1 up, got " + Quoted(text);
    // Leading zeros are dropped so that they don't count towards the length: "000000000600" is
    // three digits.
    const std::string significant = text.substr(firstNonZero);
    // The length is tested first, so stoll sees ten digits at most and can't overflow.
    // "1000000001" passes that test and is stopped by the comparison.
    if (significant.size() > 10 || std::stoll(significant) > kMaxFrames) {
        return "--frames wants at most " + std::to_string(kMaxFrames) + " frames, got " + Quoted(text);
    }
    frames = static_cast<int>(std::stoll(significant));
    return {};
}

// "540x960" -> 540, 960; false for anything else (sizes 1 to 16384).
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // The first x splits the text, so in "540x960x2" the height part is "960x2", which fails the
    // digit test.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto parse = [](const std::string& part, int& value) {
        // Five digits at most keep stoi within int; 99999 gets through here and fails the range
        // test.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        value = std::stoi(part);
        return value >= 1 && value <= 16384;
    };
    // A bad height still leaves the width written, which does no harm as the caller drops those
    // options on failure.
    return parse(text.substr(0, x), width) && parse(text.substr(x + 1), height);
}

// Starts from a fresh CommandLine, so half-parsed options don't travel with the error.
CommandLine UsageError(std::string text) {
    CommandLine line;
    line.exitCode = kUsageExitCode;
    line.message = "swerve: " + std::move(text) + " (swerve --help lists the options)\n";
    return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"Swerve: an endless driving game"};
    app.footer("Exit codes: 0 the run ended as asked; " + std::to_string(kRunFailedExitCode) +
               " the game could not run or finish here (no display, no GL, a folder or screenshot that cannot be "
               "written); " + std::to_string(kUsageExitCode) +
               " a usage error (an unknown option, a bad value, a scene or file that cannot be used as given).");
    CommandLine line;
    GameOptions& options = line.options;
    options.dataFolder = DefaultDataFolder();
    std::string windowSize = "540x960";
    // Kept as text so that "1.5" gets the message of ParseFrames and not CLI11's conversion error.
    std::string framesText;
    app.add_flag("--headless", options.headless, "Run without a window, at a fixed 1/60 s per frame");
    app.add_option("--frames", framesText,
                   "Frames to run, then exit, 1 or more (default: until the window closes; 600 headless; 180 with "
                   "--screenshot)");
    app.add_flag("--autoplay", options.autoplay, "Let a simple driver press Play and steer around the traffic");
    app.add_option("--data-dir", options.dataFolder,
                   "Folder of the player's saved data (default: $XDG_DATA_HOME/swerve), created if missing; the "
                   "screenshot cache goes into its cache/ folder");
    app.add_option("--config", options.leaderboardConfig,
                   "Leaderboard settings file: JSON with baseUrl, probeUrl, privateCode and publicCode (default: "
                   "leaderboard.json in $XDG_DATA_HOME/swerve, which the source tree's scripts/start-leaderboard.sh "
                   "writes)");
    app.add_option("--screenshot", options.screenshotFile,
                   "Write the last frame to this PNG file (a new name or a regular file) and exit");
    app.add_option("--tuning", options.tuningFile,
                   "Tuning file to try instead of tuning.json in the data folder's assets folder (the README's Tuning "
                   "table lists its keys)");
    app.add_option("--scene", options.sceneName, "Scene to open after start-up: Boot, Gameplay, Character, Upgrade, Empty");
    app.add_option("--window", windowSize, "Window size in pixels, WIDTHxHEIGHT (default 540x960, portrait)");
    app.add_flag("--fullscreen", options.fullScreen, "Full screen at the desktop's resolution");
    app.set_version_flag("--version", std::string("swerve ") + SWERVE_VERSION, "Print the version and exit");

    try {
        // Help and version requests derive from ParseError in CLI11, so their handlers must come
        // first, or --help would end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        line.exitCode = 0;
        line.message = app.help();
        return line;
    } catch (const CLI::CallForVersion& version) {
        line.exitCode = 0;
        line.message = std::string(version.what()) + "\n";
        return line;
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }
    // The count catches --frames given with an empty value, which would otherwise look like an
    // absent option.
    if (!framesText.empty() || app.count("--frames") > 0) {
        if (std::string problem = ParseFrames(framesText, options.frames); !problem.empty()) return UsageError(problem);
    }
    // Runs on the default text too; this is what fills the size when --window is absent.
    if (!ParseWindowSize(windowSize, options.windowWidthPixels, options.windowHeightPixels)) {
        return UsageError("--window wants WIDTHxHEIGHT in pixels from 1 to 16384, such as 540x960; got " + Quoted(windowSize));
    }
    // An empty path means "no tuning file named" to Game::InstallTuning, so an empty value typed
    // by the player has to be caught here.
    if (app.count("--tuning") > 0 && options.tuningFile.empty()) return UsageError("--tuning wants a file, got ''");
    // Only a typed --data-dir moves the cache. With the default data folder the path stays empty
    // and the engine's default cache folder is used.
    if (app.count("--data-dir") > 0) options.cacheFolder = options.dataFolder / "cache";
    return line;
}

}  // namespace swerve
