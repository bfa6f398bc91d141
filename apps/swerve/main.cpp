// swerve: the game. Parses the command line, creates the runtime with the game's scenes and
// runs it from the boot scene.
//
//   swerve --headless --frames 600          run 600 frames of 1/60 s without a window
//   swerve --headless --data-dir /tmp/sw    keep the player's store somewhere else

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "content/Scenes.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/flow/GameManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"

namespace {

// ${XDG_DATA_HOME:-$HOME/.local/share}/swerve, or empty when neither variable says where.
std::filesystem::path DefaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) return std::filesystem::path(dataHome) / "swerve";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share" / "swerve";
    return {};
}

const char* StateName(GameState state) {
    switch (state) {
        case GameState::Prepare: return "Prepare";
        case GameState::Playing: return "Playing";
        case GameState::Revive: return "Revive";
        case GameState::GameOver: return "GameOver";
    }
    return "?";
}

void PrintHeadlessReport(int frames, engine::Engine& engine) {
    std::printf("swerve: ran %d frames headless (%.2f s of game time), active scene '%s', %zu live components, "
                "%zu running routines\n",
                frames, engine::Time::GameTime(), engine::SceneManager::ActiveSceneName().c_str(),
                engine.LiveComponentCount(), engine.Routines().RunningCount());
    if (const GameManager* game = GameManager::Instance()) {
        const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
        const VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
        std::printf("swerve: run state %s, score %d\n", StateName(game->GameState()), score != nullptr ? score->Score() : 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Swerve: an endless driving game"};
    bool headless = false;
    int frames = 600;
    std::string firstScene = content::kBootSceneName;
    std::filesystem::path dataFolder = DefaultDataFolder();
    app.add_flag("--headless", headless, "Run without a window, at a fixed 1/60 s per frame");
    app.add_option("--frames", frames, "Frames to run headless")->check(CLI::PositiveNumber);
    app.add_option("--scene", firstScene, "Scene to open first");
    app.add_option("--data-dir", dataFolder, "Folder of the player's saved data (default: $XDG_DATA_HOME/swerve)");
    CLI11_PARSE(app, argc, argv);

    if (!headless) {
        std::fprintf(stderr, "swerve: this build has no window back end yet; run with --headless\n");
        return 2;
    }
    if (dataFolder.empty()) {
        std::fprintf(stderr, "swerve: neither XDG_DATA_HOME nor HOME is set; pass --data-dir\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        std::fprintf(stderr, "swerve: cannot create the data folder %s: %s\n", dataFolder.c_str(), error.message().c_str());
        return 2;
    }

    engine::Engine engine;
    engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(dataFolder / "store.sqlite"));
    engine::AudioSubsystem::AddRecording(engine);  // headless: sounds are recorded, not played
    content::RegisterScenes(engine);
    if (!engine.HasScene(firstScene)) {
        std::fprintf(stderr, "swerve: no scene '%s'; the scenes are '%s' and '%s'\n", firstScene.c_str(),
                     content::kBootSceneName, content::kGameplaySceneName);
        return 2;
    }
    engine.LoadSceneNow(firstScene);
    engine::HeadlessDriver driver(engine);
    driver.RunFrames(frames);
    PrintHeadlessReport(frames, engine);
    return 0;
}
