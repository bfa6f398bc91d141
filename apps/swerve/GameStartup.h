#pragma once
// Builds the whole game on one Engine, the way the swerve binary runs it, so that tests and
// benchmarks start exactly the same game:
//
//   swerve::GameOptions options;                  // windowed, 540 x 960, from the boot scene
//   options.dataFolder = "/tmp/swerve-test";      // store.sqlite and cache/ go here
//   std::string error;
//   std::unique_ptr<swerve::Game> game = swerve::Game::Start(options, &error);
//   if (!game) { std::fprintf(stderr, "%s\n", error.c_str()); return 2; }
//   return game->Run();                           // until the window closes, or options.frames
//
// What Start adds, in frame order (subsystems run their hooks in the order they are added):
//   store (dataFolder/store.sqlite; in the browser with its copy to IndexedDB), HTTP client, audio (SDL2_mixer device when windowed, the
//   recording back end headless), the window with its keyboard (windowed), UI input, the
//   keyboard-to-UI text bridge, the leaderboard settings feed, the GL renderer and UI painter
//   (windowed), and the screenshot grabber. With autoplay an AutoplayDriver object that
//   survives scene loads drives the car. Physics joins by itself when a scene first needs it.
//
// Replacement models and sounds are read from dataFolder/assets (content/assets/AssetOverrides.h),
// and so is a tuning file, tuning.json, that overrides the scenes' editor values
// (content/tuning/); options.tuningFile names another one instead.
//
// Scenes: the game's own (content::RegisterScenes) plus "Empty", which holds nothing and so
// costs a clear and a present: the baseline of the frame-time figures. --scene opens Boot or
// Gameplay at once; any other scene opens after a gameplay scene has set up the services that
// survive loads, as it would when a player opens it from the gameplay screen.
//
// With the environment variable SWERVE_REPORT_FIGURES set, a windowed run prints
// "swerve: first frame presented at monotonic <ns>" (CLOCK_MONOTONIC) once the first frame is
// on screen, so a parent process can time its start, and every run ends by printing
// "swerve: peak resident memory <n> KiB".

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class GlRenderer;
class Window;
}  // namespace engine

namespace swerve {

class ScreenshotGrabber;

inline constexpr const char* kEmptySceneName = "Empty";
inline constexpr int kDefaultHeadlessFrames = 600;
inline constexpr int kDefaultScreenshotFrames = 180;  // 3 s at 60 frames a second
// The binary's exit codes besides 0 (listed by --help).
inline constexpr int kRunFailedExitCode = 1;  // no display or GL, a folder or screenshot not written
inline constexpr int kUsageExitCode = 2;      // a bad option or value, a file or scene unusable as given

struct GameOptions {
    bool headless = false;            // no window: null renderer, recorded audio, 1/60 s frames
    int frames = 0;                   // frames to run; 0: until the window closes (headless: 600)
    bool autoplay = false;            // a driver presses Play and steers around traffic
    std::filesystem::path dataFolder;        // the player's store; must be set
    std::filesystem::path cacheFolder;       // the screenshot's folder; empty: the default
    std::filesystem::path leaderboardConfig; // settings file; empty: the default leaderboard.json
    std::filesystem::path screenshotFile;    // the last frame as PNG; empty: none (windowed only)
    std::filesystem::path tuningFile;        // editor values to override; empty: dataFolder/assets/tuning.json if there
    std::string sceneName = "Boot";
    int windowWidthPixels = 540;
    int windowHeightPixels = 960;
    bool fullScreen = false;
    bool vsync = true;                // benchmarks turn both off to measure the frame's cost
    bool limitFrameRate = true;
};

class Game {
public:
    // Builds the game and opens the first scene. nullptr, and *error says what to fix, when an
    // option is bad (*exitCode: kUsageExitCode) or the game cannot run here, such as with no
    // display (kRunFailedExitCode). A data folder that is missing is created, with a log line.
    static std::unique_ptr<Game> Start(const GameOptions& options, std::string* error, int* exitCode = nullptr);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Runs options.frames frames (or until the window closes), writes the screenshot when one
    // was asked for, and returns the process's exit code (0, or 1 when the screenshot failed).
    int Run();
    // Runs `frames` more frames: at the window's pace, or 1/60 s each headless.
    void RunFrames(int frames);
    // Writes the frame that the next RunFrames call ends with as a PNG of the window's size.
    // Returns "" or the reason it failed.
    std::string RunFramesAndCapture(int frames, const std::filesystem::path& pngFile);

    // Adds the autoplay driver (options.autoplay does it at start-up); it survives scene loads.
    void EnableAutoplay();

    engine::Engine& Engine() { return *engine_; }
    engine::Window* Window() const { return window_; }        // nullptr headless
    engine::GlRenderer* Renderer() const { return renderer_; }  // nullptr headless
    const GameOptions& Options() const { return options_; }

private:
    explicit Game(const GameOptions& options);
    bool InstallTuning(std::string* error, int* exitCode);
    bool AddSubsystems(std::string* error, int* exitCode);
    bool OpenFirstScene(std::string* error, int* exitCode);
    int RunToTheEnd();
    void PrintHeadlessReport() const;

    GameOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Window* window_ = nullptr;
    engine::GlRenderer* renderer_ = nullptr;
    ScreenshotGrabber* grabber_ = nullptr;
    std::uint64_t headlessFramesRun_ = 0;
};

}  // namespace swerve
