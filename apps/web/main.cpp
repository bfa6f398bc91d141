// swerve in the browser: the same start-up as the desktop's (GameStartup.h) on the page's canvas.
// The page's script (shell/swerve-loader.js) has, before main runs, mounted the player's saved
// data at /swerve (IDBFS, filled from IndexedDB) and written the leaderboard settings it fetched
// from its own origin to /settings/leaderboard.json. Options come from the page's address:
//
//   index.html                       the game, from the boot scene
//   index.html?autoplay              a driver presses Play and steers around the traffic
//   index.html?scene=Upgrade         another scene first: Boot, Gameplay, Character, Upgrade, Empty
//
// For the page's tests and figures, swerve_game_status() returns what a player would see as a
// JSON text (scene, run state, score, coins, the car's position, pause).

#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "apps/swerve/GameStartup.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/CoinManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"

namespace {

constexpr const char* kDataFolder = "/swerve";
constexpr const char* kCacheFolder = "/swerve-cache";
constexpr const char* kLeaderboardSettings = "/settings/leaderboard.json";

std::unique_ptr<swerve::Game> game;  // lives as long as the page

// The page shows why the game could not start instead of a blank canvas.
EM_JS(void, swerve_report_start_failure, (const char* text), {
    if (Module.swerveFailed) Module.swerveFailed(UTF8ToString(text));
});

// The page's query, as the loader passes it: "autoplay", "scene=NAME".
void ApplyArgument(const std::string& argument, swerve::GameOptions& options) {
    if (argument == "autoplay") {
        options.autoplay = true;
    } else if (argument.rfind("scene=", 0) == 0 && argument.size() > 6 && argument.size() < 64) {
        options.sceneName = argument.substr(6);
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* swerve_game_status() {
    static std::string status;
    int state = -1;
    if (const GameManager* manager = GameManager::Instance()) state = static_cast<int>(manager->GameState());
    int score = 0;
    int bestScore = 0;
    int coins = 0;
    if (const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance()) {
        if (const VantryGames::ScoreManager* keeper = services->ScoreManager()) {
            score = keeper->Score();
            bestScore = keeper->BestScore();
        }
        if (const VantryGames::CoinManager* wallet = services->CoinManager()) coins = wallet->Coins();
    }
    double carX = 0.0;
    double carZ = 0.0;
    if (PlayerController* car = PlayerController::Instance()) {
        const engine::Vector3 position = car->Owner().GetTransform().Position();
        carX = position.x;
        carZ = position.z;
    }
    const bool paused = game && game->Window() != nullptr && game->Window()->Paused();
    char text[512];
    std::snprintf(text, sizeof text,
                  "{\"scene\":\"%s\",\"gameState\":%d,\"score\":%d,\"bestScore\":%d,\"coins\":%d,"
                  "\"carX\":%.3f,\"carZ\":%.3f,\"paused\":%s,\"frames\":%llu}",
                  engine::SceneManager::ActiveSceneName().c_str(), state, score, bestScore, coins, carX, carZ,
                  paused ? "true" : "false",
                  static_cast<unsigned long long>(game && game->Window() ? game->Window()->FramesPresented() : 0));
    status = text;
    return status.c_str();
}

int main(int argc, char** argv) {
    swerve::GameOptions options;
    options.dataFolder = kDataFolder;
    options.cacheFolder = kCacheFolder;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(kLeaderboardSettings, ignored)) options.leaderboardConfig = kLeaderboardSettings;
    for (int i = 1; i < argc; ++i) ApplyArgument(argv[i], options);

    std::string error;
    game = swerve::Game::Start(options, &error);
    if (!game) {
        std::fprintf(stderr, "%s\n", error.c_str());
        swerve_report_start_failure(error.c_str());
        return 2;
    }
    return game->Run();  // hands the frames to the browser; does not return
}
