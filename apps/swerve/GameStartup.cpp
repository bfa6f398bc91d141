// Sections: helper subsystems (screenshot grabber, first-frame report) | start-up | running.

#include "apps/swerve/GameStartup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <system_error>
#include <variant>

#include "apps/swerve/KeyboardTextBridge.h"
#include "apps/swerve/LeaderboardSettingsFeed.h"
#include "content/GameplayLayout.h"
#include "content/assets/AssetOverrides.h"
#include "content/Scenes.h"
#include "content/tuning/SceneTuning.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Http.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/platform/PngCodec.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserStoreMirror.h"
#endif
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPainter.h"
#include "game/flow/GameManager.h"
#include "game/screens/AutoplayDriver.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"

namespace swerve {

// --- helper subsystems ---------------------------------------------------------------------

// Added after the renderer: its Render hook runs once the frame is drawn and before the window
// presents it, which is when the renderer's pixels can be read.
class ScreenshotGrabber final : public engine::EngineSubsystem {
public:
    // Keeps references only; the renderer and the window must outlive it.
    ScreenshotGrabber(engine::GlRenderer& renderer, const engine::Window& window) : renderer_(renderer), window_(window) {}

    // Emptying the frame means that a capture whose Render never ran can't hand out the picture of
    // an earlier one.
    void Arm() {
        armed_ = true;
        frame_ = {};
    }
    // Leaves the pixels in place, as RunFramesAndCapture reads them after disarming.
    void Disarm() { armed_ = false; }
    void Render() override {
        // Reading the pixels back is costly, so it happens only while armed; with several armed
        // frames the last one stays. The drawable size is used because it can differ from the
        // window's size on high-density displays.
        if (armed_) frame_ = renderer_.ReadFramePixels(window_.DrawableWidth(), window_.DrawableHeight());
    }
    const engine::RgbImage& Frame() const { return frame_; }

private:
    engine::GlRenderer& renderer_;
    const engine::Window& window_;
    bool armed_ = false;
    engine::RgbImage frame_;
};

namespace {

// Added after the window: its EndFrame runs once the window has presented.
class FirstFrameReport final : public engine::EngineSubsystem {
public:
    explicit FirstFrameReport(const engine::Window& window) : window_(window) {}
    void EndFrame() override {
        // EndFrame also runs for frames before anything was presented, so the count is asked for;
        // after the report the flag ends the work at once.
        if (reported_ || window_.FramesPresented() == 0) return;
        reported_ = true;
        timespec now{};
        // The monotonic clock is shared by all processes on the machine and isn't moved by changes
        // to the date, so a launcher can subtract its own earlier reading. 12 s and 345 ns are
        // printed as 12000000345.
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("swerve: first frame presented at monotonic %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec));
        // Into a pipe stdout is block-buffered, and without the flush the line could sit there
        // until the game ends.
        std::fflush(stdout);
    }

private:
    const engine::Window& window_;
    bool reported_ = false;
};

// The switch has no default, so a compiler can warn when a new state isn't named here. "?" is for
// a value outside the enumerators.
const char* StateName(GameState state) {
    switch (state) {
        case GameState::Prepare: return "Prepare";
        case GameState::Playing: return "Playing";
        case GameState::Revive: return "Revive";
        case GameState::GameOver: return "GameOver";
    }
    return "?";
}

// Either pointer may be null: swerve-shots, for one, passes no exit code.
void SetError(std::string* error, int* exitCode, int code, std::string text) {
    if (error != nullptr) *error = std::move(text);
    if (exitCode != nullptr) *exitCode = code;
}

// "" when the screenshot can be written at the end of the run, else why not: checked before
// the run so that a bad name costs no frames (the write itself refuses the same targets).
std::string ScreenshotTargetProblem(const std::filesystem::path& file) {
    // The target itself is tested first, then its folder. Both tests leave the disk unchanged, and
    // a folder that is missing isn't created.
    if (std::string problem = engine::ReplaceableFileProblem(file); !problem.empty()) {
        return "swerve: --screenshot cannot write " + file.string() + ": " + problem + "; name a new or regular file";
    }
    // "shot.png" has no parent path, so the current folder stands in for it; "out/shot.png" gives
    // "out".
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ignored;
    // The overload with an error code doesn't throw; a folder that can't be examined counts as
    // missing.
    if (!std::filesystem::is_directory(folder, ignored)) {
        return "swerve: --screenshot cannot write " + file.string() + ": the folder " + folder.string() + " does not exist";
    }
    return {};
}

}  // namespace

// --- start-up ------------------------------------------------------------------------------

Game::Game(const GameOptions& options) : options_(options), engine_(std::make_unique<engine::Engine>()) {}

Game::~Game() = default;

// Returns a game whose first scene is loaded, or null with the reason. Checks that touch nothing
// come first, then the data folder is created, then the game is built in steps; a failed step
// drops the half-built game through its unique_ptr. kUsageExitCode marks what the caller gave
// wrongly, kRunFailedExitCode what this machine couldn't do.
std::unique_ptr<Game> Game::Start(const GameOptions& options, std::string* error, int* exitCode) {
    if (options.dataFolder.empty()) {
        SetError(error, exitCode, kUsageExitCode, "swerve: no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
        return nullptr;
    }
    // A headless game gets no window, renderer or grabber, so a capture could only fail after all
    // its frames had run.
    if (options.headless && !options.screenshotFile.empty()) {
        SetError(error, exitCode, kUsageExitCode,
                 "swerve: --screenshot needs the window's pixels; drop --headless (no display: run under xvfb-run -a)");
        return nullptr;
    }
    if (!options.screenshotFile.empty()) {
        if (std::string problem = ScreenshotTargetProblem(options.screenshotFile); !problem.empty()) {
            SetError(error, exitCode, kUsageExitCode, std::move(problem));
            return nullptr;
        }
    }
    // ParseCommandLine already keeps to 1 to 16384, but other programs fill GameOptions themselves
    // and reach this point without it.
    if (options.windowWidthPixels <= 0 || options.windowHeightPixels <= 0) {
        SetError(error, exitCode, kUsageExitCode, "swerve: the window's width and height must be positive");
        return nullptr;
    }
    std::error_code folderError;
    // True only when a folder was really made. An existing one gives false without an error, which
    // is why the two results are looked at separately.
    const bool folderCreated = std::filesystem::create_directories(options.dataFolder, folderError);
    if (folderError) {
        SetError(error, exitCode, kRunFailedExitCode,
                 "swerve: cannot create the data folder " + options.dataFolder.string() + ": " + folderError.message());
        return nullptr;
    }
    // A mistyped --data-dir would otherwise start a new player silently.
    if (folderCreated) engine::Log::Info("swerve: created the data folder " + options.dataFolder.string());

    std::unique_ptr<Game> game(new Game(options));
    // Tuning goes into the engine before any subsystem or scene exists, and the scene step needs
    // the subsystems. Each step fills in the error itself, so null is all that is left to return.
    if (!game->InstallTuning(error, exitCode)) return nullptr;
    if (!game->AddSubsystems(error, exitCode) || !game->OpenFirstScene(error, exitCode)) return nullptr;
    return game;
}

// Before the window opens, as a bad --config is: a named file that cannot be read is refused.
bool Game::InstallTuning(std::string* error, int* exitCode) {
    // Without --tuning this path can't fail the start: whatever LoadAssetsTuning returns for the
    // assets folder is installed. Only a file named by the player can be refused, below.
    if (options_.tuningFile.empty()) {
        content::tuning::InstallTuning(*engine_, content::tuning::LoadAssetsTuning(options_.dataFolder / "assets"));
        return true;
    }
    std::string why;
    std::optional<content::tuning::Tuning> tuning = content::tuning::LoadTuningFile(options_.tuningFile, &why);
    if (!tuning) {
        SetError(error, exitCode, kUsageExitCode, "swerve: --tuning cannot read " + why + "; name a regular file of at most " +
                                                      std::to_string(content::tuning::kMaxTuningFileBytes) + " bytes");
        return false;
    }
    content::tuning::InstallTuning(*engine_, std::move(*tuning));
    return true;
}

// Fills the engine in an order that matters, since hooks follow the order in which subsystems are
// added: the window before the first-frame report, the renderer before the grabber. The window,
// renderer and grabber are also kept in members. Headless they stay null, and the running code
// uses that to choose its path.
bool Game::AddSubsystems(std::string* error, int* exitCode) {
    engine::Engine& engine = *engine_;

    // Settings first: a bad --config is refused before a window opens.
    std::optional<VantryGames::LeaderboardSettings> leaderboardSettings;
    const bool configGiven = !options_.leaderboardConfig.empty();
    auto loaded = VantryGames::LeaderboardSettings::Load(configGiven ? options_.leaderboardConfig
                                                                     : VantryGames::LeaderboardSettings::DefaultPath());
    if (auto* loadError = std::get_if<std::string>(&loaded)) {
        // A file the player named must load. A failure at the default path costs only a warning:
        // leaderboardSettings stays empty and the feed further down isn't added.
        if (configGiven) {
            SetError(error, exitCode, kUsageExitCode, "swerve: " + *loadError);
            return false;
        }
        engine::Log::Warning(*loadError + " (the leaderboard stays offline)");
    } else {
        leaderboardSettings = std::get<VantryGames::LeaderboardSettings>(std::move(loaded));
    }
    engine::SetCacheFolder(options_.cacheFolder);  // empty: the default cache folder

    // Only the browser build uses the reference, so other builds would warn about it without the
    // attribute.
    [[maybe_unused]] auto& store =
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(options_.dataFolder / "store.sqlite"));
#ifdef __EMSCRIPTEN__
    // The browser keeps the store's file in memory: it is copied to the page's IndexedDB after
    // every commit that wrote.
    engine.AddSubsystem(std::make_unique<engine::BrowserStoreMirror>(store.Store()));
#endif
    engine.AddSubsystem(std::make_unique<engine::HttpClient>());
    if (options_.headless) {
        engine::AudioSubsystem::AddRecording(engine);  // sounds are recorded, not played
        // Window::Install brings a KeyboardInput with it; with no window it has to be added by
        // hand, so that both kinds of run have one.
        engine.AddSubsystem(std::make_unique<engine::KeyboardInput>());
    } else {
        engine::WindowSettings settings;
        settings.widthPixels = options_.windowWidthPixels;
        settings.heightPixels = options_.windowHeightPixels;
        settings.fullScreen = options_.fullScreen;
        settings.vsync = options_.vsync;
        settings.limitFrameRate = options_.limitFrameRate;
        std::string windowError;
        window_ = engine::Window::Install(engine, settings, &windowError);  // with a KeyboardInput
        if (window_ == nullptr) {
            // Window's "no display: ..." says what to do; other failures get the same hints.
            const bool saysWhatToDo = windowError.rfind("no display:", 0) == 0;
            SetError(error, exitCode, kRunFailedExitCode,
                     "swerve: " + windowError + (saysWhatToDo ? ", or pass --headless to play without a window"
                                                    : " (no display: run under xvfb-run -a, or pass --headless)"));
            return false;
        }
        // Only the variable's presence counts, so an empty value turns the report on too. Run
        // tests the same variable for its memory figure.
        if (std::getenv("SWERVE_REPORT_FIGURES") != nullptr) {
            engine.AddSubsystem(std::make_unique<FirstFrameReport>(*window_));
        }
        // SDL2_mixer (silent without a sound card); OpenAL in the browser. After the window: the
        // device opens on a worker thread while the game starts, and SDL's video start on this
        // thread is done by then.
        engine::AudioSubsystem::AddDevice(engine);
    }
    // Added once either branch has supplied the KeyboardInput. The reference goes to the text
    // bridge, which is why the UI input comes first.
    auto& ui = engine.AddSubsystem(std::make_unique<engine::UiInput>());
    engine.AddSubsystem(std::make_unique<KeyboardTextBridge>(ui));
    if (leaderboardSettings) engine.AddSubsystem(std::make_unique<LeaderboardSettingsFeed>(*leaderboardSettings));
    if (window_ != nullptr) {
        renderer_ = &engine.AddSubsystem(std::make_unique<engine::GlRenderer>(*window_));
        // The constructor has no return value to report through, so the state is asked for here.
        // On failure Start destroys the game, and the window with it.
        if (!renderer_->Ready()) {
            SetError(error, exitCode, kRunFailedExitCode, "swerve: the GL renderer cannot draw: " + renderer_->Error());
            return false;
        }
        engine.AddSubsystem(std::make_unique<engine::UiPainter>());
        // Last in the list, so that its Render comes after those of the renderer and the painter
        // and the picture holds what both have drawn.
        grabber_ = &engine.AddSubsystem(std::make_unique<ScreenshotGrabber>(*renderer_, *window_));
    }
    return true;
}

// Registers the scenes, checks the requested name and loads it. An unknown name is refused before
// any scene is built.
bool Game::OpenFirstScene(std::string* error, int* exitCode) {
    engine::Engine& engine = *engine_;
    // Replacement models and sounds live with the player's data; set before any scene is
    // built, as every model and sound is made (or loaded) once, on first use.
    content::assets::SetAssetsFolder(options_.dataFolder / "assets");
    content::RegisterScenes(engine);
    // The builder adds nothing. It suits callers such as swerve-shots, which load their own scenes
    // after the start.
    engine.RegisterScene(kEmptySceneName, [](engine::Scene&) {});
    const std::string& scene = options_.sceneName;
    // Has to follow the registration above, or every name would be unknown.
    if (!engine.HasScene(scene)) {
        SetError(error, exitCode, kUsageExitCode, "swerve: no scene '" + scene + "'; try " + content::kBootSceneName + ", " +
                            content::kGameplaySceneName + ", Character, Upgrade or " + kEmptySceneName);
        return false;
    }
    // The driver can be made before the first load because it is marked to survive scene changes.
    if (options_.autoplay) EnableAutoplay();
    const bool opensOnItsOwn = scene == content::kBootSceneName || scene == content::kGameplaySceneName || scene == kEmptySceneName;
    // Character, for example, loads Gameplay first and then itself, so the services that Gameplay
    // creates are there when it opens. Boot, Gameplay and Empty are loaded once.
    if (!opensOnItsOwn) engine.LoadSceneNow(content::kGameplaySceneName);  // its services survive loads
    engine.LoadSceneNow(scene);
    return true;
}

void Game::EnableAutoplay() {
    // Makes a second call harmless: the driver is found by its name, so there is never a pair of
    // them steering. Once that object has been destroyed, a new call makes another.
    if (engine::SceneObject::Find("AutoplayDriver") != nullptr) return;
    engine::SceneObject& driverObject = engine::SceneObject::Create("AutoplayDriver");
    auto& driver = driverObject.AddComponent<AutoplayDriver>();
    driver.roadHalfWidthUnits = content::layout::kRoadWidth * 0.5f;
    // Without this the next scene load would remove the driver and the car would be left to
    // itself.
    engine::SceneObject::DontDestroyOnLoad(driverObject);
}

// --- running -------------------------------------------------------------------------------

void Game::RunFrames(int frames) {
    // RunToTheEnd hands RunWindowed a negative count to mean "until closed", so zero and below
    // must stop here to run nothing.
    if (frames <= 0) return;
    if (window_ != nullptr) {
        engine::RunWindowed(*engine_, *window_, frames);
    } else {
        // The driver lives for one call only, so the total that the report prints is kept in the
        // game and grows with each call.
        engine::HeadlessDriver driver(*engine_);
        driver.RunFrames(frames);
        headlessFramesRun_ += static_cast<std::uint64_t>(frames);
    }
}

// The captured frame is part of the count: 45 runs 44 plain frames and one armed one, while 1 or
// less runs just the armed one. Returns an empty string on success, else a line ready to print.
std::string Game::RunFramesAndCapture(int frames, const std::filesystem::path& pngFile) {
    // The grabber is made only along with a window, so this test also covers the uses of window_
    // below.
    if (grabber_ == nullptr) return "swerve: no window, so no pixels to capture";
    if (frames > 1) RunFrames(frames - 1);
    // Checked before arming: once the player has closed the window, the frame that was asked for
    // won't come.
    if (window_->QuitRequested()) return "swerve: the window was closed before the screenshot's frame";
    grabber_->Arm();
    RunFrames(1);
    grabber_->Disarm();
    // Arm emptied the image, so a frame that wasn't drawn or read shows up here and no useless
    // file is written.
    if (!grabber_->Frame().HasValidSize()) return "swerve: the screenshot's frame could not be read";
    engine::PngBytes png = engine::EncodePngRgb(grabber_->Frame());
    if (!png) return "swerve: " + png.error;
    if (engine::FileResult written = engine::WriteWholeFile(pngFile, png.bytes); !written) return "swerve: " + written.error;
    return {};
}

// The status is kept first, so that the memory figure covers the whole run and can't change the
// exit code.
int Game::Run() {
    const int status = RunToTheEnd();
    if (std::getenv("SWERVE_REPORT_FIGURES") != nullptr) {
        // The high-water mark of this process's own memory; a parent's rusage would count the
        // parent's pages too, as they are the child's until it execs.
        std::ifstream statusFile("/proc/self/status");
        for (std::string line; std::getline(statusFile, line);) {
            // The line reads like "VmHWM:    123456 kB". Skipping the six characters of the label
            // leaves atoll to pass the blanks and stop at the unit. The kernel's kB is 1024 bytes,
            // hence KiB. Where the file doesn't exist the loop has no lines and nothing is
            // printed.
            if (line.rfind("VmHWM:", 0) == 0) std::printf("swerve: peak resident memory %lld KiB\n", std::atoll(line.c_str() + 6));
        }
        std::fflush(stdout);
    }
    return status;
}

// Chooses one of three runs: headless, screenshot, or a plain window. The result becomes the exit
// code. A frame count of 0 or less stands for "not given", and each kind of run has its own
// default for it.
int Game::RunToTheEnd() {
    if (window_ == nullptr) {
        RunFrames(options_.frames > 0 ? options_.frames : kDefaultHeadlessFrames);
        PrintHeadlessReport();
        return 0;
    }
    if (!options_.screenshotFile.empty()) {
        const std::string failure =
            RunFramesAndCapture(options_.frames > 0 ? options_.frames : kDefaultScreenshotFrames, options_.screenshotFile);
        // The game itself ran, but the picture is what was asked for, so a failed capture fails
        // the whole run.
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
        std::printf("swerve: wrote %s (%d x %d)\n", options_.screenshotFile.c_str(), window_->DrawableWidth(),
                    window_->DrawableHeight());
        return 0;
    }
    // -1 lets the window loop run until the window is closed; a positive count ends it earlier.
    engine::RunWindowed(*engine_, *window_, options_.frames > 0 ? options_.frames : -1);
    return 0;
}

// Sums up a run that nobody could watch. It reads the engine and the game's singletons after the
// last frame and changes nothing.
void Game::PrintHeadlessReport() const {
    std::printf("swerve: ran %llu frames headless (%.2f s of game time), active scene '%s', %zu live components, "
                "%zu running routines\n",
                static_cast<unsigned long long>(headlessFramesRun_), engine::Time::GameTime(),
                engine::SceneManager::ActiveSceneName().c_str(), engine_->LiveComponentCount(),
                engine_->Routines().RunningCount());
    // A scene such as Empty creates no manager, and then the second line is left out.
    if (const GameManager* game = GameManager::Instance()) {
        const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
        // Each service may be absent, so both steps are guarded. A score of 0 can therefore also
        // mean that there was no score service to ask.
        const VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
        std::printf("swerve: run state %s, score %d\n", StateName(game->GameState()), score != nullptr ? score->Score() : 0);
    }
}

}  // namespace swerve
