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
// JSON text: scene, run state, score, best score, coins, the car's position, pause, frames drawn,
// the gamepad (attached, and the name of the button its focus is on), and the leaderboard view's
// panel and rows.

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "apps/swerve/GameStartup.h"
#include "engine/core/Engine.h"
#include "engine/core/Gamepad.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/LeaderboardItemController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/screens/UIManager.h"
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

namespace {

// What the leaderboard view shows: which panel, the player's own line and the rows.
nlohmann::json LeaderboardViewStatus() {
    nlohmann::json view = {{"panel", "hidden"}, {"localLine", ""}, {"rows", nlohmann::json::array()}};
    const UIManager* screen = UIManager::Instance();
    const LeaderboardViewController* controller = screen != nullptr ? screen->leaderboardViewController.Get() : nullptr;
    if (controller == nullptr || !controller->Owner().ActiveInHierarchy()) return view;
    auto shown = [](const engine::Ref<engine::SceneObject>& panel) { return panel && panel->ActiveInHierarchy(); };
    if (shown(controller->leaderboardView)) view["panel"] = "list";
    else if (shown(controller->setUsernameView)) view["panel"] = "name";
    else if (shown(controller->noInternetConectionView)) view["panel"] = "offline";
    else view["panel"] = "loading";
    if (controller->localUsernameTxt) view["localLine"] = controller->localUsernameTxt->text;
    for (const auto& row : controller->Rows()) {
        if (!row || !row->Owner().ActiveInHierarchy()) continue;
        view["rows"].push_back({row->usernameTxt ? row->usernameTxt->text : "", row->scoreTxt ? row->scoreTxt->text : ""});
    }
    return view;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* swerve_game_status() {
    static std::string text;
    nlohmann::json status = {{"scene", engine::SceneManager::ActiveSceneName()}, {"gameState", -1}, {"score", 0},
                             {"bestScore", 0}, {"coins", 0}, {"carX", 0.0}, {"carZ", 0.0}};
    if (const GameManager* manager = GameManager::Instance()) status["gameState"] = static_cast<int>(manager->GameState());
    if (const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance()) {
        if (const VantryGames::ScoreManager* keeper = services->ScoreManager()) {
            status["score"] = keeper->Score();
            status["bestScore"] = keeper->BestScore();
        }
        if (const VantryGames::CoinManager* wallet = services->CoinManager()) status["coins"] = wallet->Coins();
    }
    if (PlayerController* car = PlayerController::Instance()) {
        const engine::Vector3 position = car->Owner().GetTransform().Position();
        status["carX"] = position.x;
        status["carZ"] = position.z;
    }
    const engine::Window* window = game ? game->Window() : nullptr;
    status["paused"] = window != nullptr && window->Paused();
    status["frames"] = window != nullptr ? window->FramesPresented() : 0;
    const engine::UiInput* ui = engine::UiInput::Current();
    const engine::Button* focused = ui != nullptr ? ui->GamepadFocusedButton() : nullptr;
    status["gamepad"] = {{"attached", engine::Gamepad::Attached()},
                         {"focus", focused != nullptr ? focused->Owner().Name() : ""}};
    status["leaderboard"] = LeaderboardViewStatus();
    text = status.dump();
    return text.c_str();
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
