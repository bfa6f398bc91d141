// swerve-shots: the README's screenshots, taken from the real game (swerve::Game) on SDL's
// offscreen driver. Each moment is set up directly, the way a test would: the first run's
// steering hint on the fresh data folder, the environment through the game controller's index
// and ground colour, the pause panel through its controller, the crash by damage dealt to the
// player's car, the game-over panel after the crash. Nothing here is reachable from the
// shipped binary's command line.
//
//   swerve-shots [OUTPUT_FOLDER]     (default: docs) writes shot-*.png there
//
// Sections: staging helpers | the moments | main.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <SDL.h>

#include "apps/swerve/GameStartup.h"
#include "content/Scenes.h"
#include "content/ShopScenes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlWindowSurface.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/PauseController.h"
#include "game/screens/SteerHint.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"
#include "game/world/RoadBuilder.h"

// The road builder keeps the current environment private; this program, like the game's
// tests, reaches it through the builder's declared test access.
struct GameManagerTestAccess {
    static void SetEnvironment(RoadBuilder& road, int index) {
        road.environmentIndex = index;
        if (road.groundMaterial && index < static_cast<int>(road.listEnvironmentPrefab.size())) {
            road.groundMaterial->SetColor(road.listEnvironmentPrefab[static_cast<std::size_t>(index)].groundColor);
        }
    }
};

namespace {

// --- staging helpers -------------------------------------------------------------------------

constexpr int kSettleFrames = 45;  // the first frames load the scene and let the panels slide in
constexpr float kRunSeconds = 9.0f;    // far enough that the road in view was laid in the environment
constexpr float kCrashSeconds = 0.3f;  // the wreck in the air; the game-over panel follows at 0.5 s

bool Capture(swerve::Game& game, int frames, const std::filesystem::path& file) {
    const std::string failure = game.RunFramesAndCapture(frames, file);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return false;
    }
    std::printf("swerve-shots: wrote %s\n", file.c_str());
    return true;
}

// Runs frames until `seconds` of game time have passed (frames under software GL are long).
void RunForSeconds(swerve::Game& game, float seconds) {
    const double end = engine::Time::GameTime() + seconds;
    while (engine::Time::GameTime() < end) game.RunFrames(1);
}

void StopAutoplay() {
    if (engine::SceneObject* driver = engine::SceneObject::Find("AutoplayDriver")) engine::SceneObject::Destroy(*driver);
}

// A finger swiped across the window from one pixel to another (origin top-left), through SDL's
// event queue as the window receives it, one step a frame.
void Swipe(swerve::Game& game, int fromX, int toX, int y) {
    const Uint32 window = SDL_GetWindowID(engine::SdlWindowHandle(*game.Window()));
    constexpr int kSteps = 8;
    for (int step = 0; step <= kSteps + 1; ++step) {
        SDL_Event event{};
        const int x = fromX + (toX - fromX) * std::min(step, kSteps) / kSteps;
        if (step == 0 || step == kSteps + 1) {
            event.type = step == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = window;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = step == 0 ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
        } else {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = window;
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = x;
            event.motion.y = y;
        }
        SDL_PushEvent(&event);
        game.RunFrames(1);
    }
}

PauseController* FindPauseController() {
    engine::SceneObject* canvas = engine::SceneObject::Find("GameplayCanvas");
    return canvas != nullptr ? canvas->GetComponent<PauseController>() : nullptr;
}

// A fresh gameplay scene whose road is laid in the given environment.
void OpenGameplayIn(swerve::Game& game, int environmentIndex) {
    game.Engine().LoadSceneNow(content::kGameplaySceneName);
    GameManager* manager = GameManager::Instance();
    if (auto* road = manager != nullptr ? dynamic_cast<RoadBuilder*>(manager->road.Get()) : nullptr) {
        GameManagerTestAccess::SetEnvironment(*road, environmentIndex);
    }
}

// --- the moments -----------------------------------------------------------------------------

bool Shoot(swerve::Game& game, const std::filesystem::path& folder) {
    bool ok = true;
    OpenGameplayIn(game, 0);
    ok &= Capture(game, kSettleFrames, folder / "shot-title.png");

    // The first run of the install: PLAY pressed, nobody steering yet, so the hint shows.
    if (GameManager* manager = GameManager::Instance()) manager->PlayingGame();
    RunForSeconds(game, 1.0f);
    ok &= Capture(game, 1, folder / "shot-hint.png");
    // The runs below are a player's who has steered before: the hint stays out of them.
    engine::PlayerStore().SetInt(SteerHint::kSeenKey, 1);

    // The runs: the autoplay driver presses Play and steers around the traffic.
    game.EnableAutoplay();
    const char* names[] = {"meadow", "desert", "snow"};
    for (int environment = 0; environment < 3; ++environment) {
        OpenGameplayIn(game, environment);
        RunForSeconds(game, kRunSeconds);
        ok &= Capture(game, 1, folder / (std::string("shot-run-") + names[environment] + ".png"));
    }

    // The crash: the last run goes on in the hands of nobody, and one blow takes all the car's
    // health; the picture is taken while the wreck burns, before the game-over panel comes up.
    StopAutoplay();
    // The pause panel over the last run, which then goes on to its crash.
    PauseController* pause = FindPauseController();
    if (pause != nullptr) pause->PauseBtn();
    ok &= pause != nullptr && pause->IsPaused() && Capture(game, 2, folder / "shot-pause.png");
    if (pause != nullptr) pause->ResumeBtn();
    if (PlayerController* player = PlayerController::Instance()) player->TakeDamage(1000.0f);
    RunForSeconds(game, kCrashSeconds);
    ok &= Capture(game, 1, folder / "shot-crash.png");
    RunForSeconds(game, 1.5f);
    ok &= Capture(game, 1, folder / "shot-game-over.png");

    // The shops, with coins in the wallet so that what can be bought looks it.
    if (VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance()) {
        if (VantryGames::CoinManager* coins = services->CoinManager()) coins->AddCoins(1250);
    }
    // The garage turned to the next car, which is still for sale.
    game.Engine().LoadSceneNow(content::kCharacterSceneName);
    game.RunFrames(kSettleFrames);
    Swipe(game, 420, 120, 480);
    ok &= Capture(game, kSettleFrames, folder / "shot-character.png");
    game.Engine().LoadSceneNow(content::kUpgradeSceneName);
    ok &= Capture(game, kSettleFrames, folder / "shot-upgrade.png");
    return ok;
}

}  // namespace

// --- main ------------------------------------------------------------------------------------

int main(int argc, char** argv) {
    const std::string argument = argc > 1 ? argv[1] : "docs";
    if (argc > 2 || argument.starts_with("-")) {
        // An option is never a folder: "--help" must not become one.
        std::fprintf(stderr, "usage: swerve-shots [OUTPUT_FOLDER]   (default: docs) writes shot-*.png there\n");
        return argument == "--help" || argument == "-h" ? 0 : 2;
    }
    const std::filesystem::path folder = argument;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed
    std::filesystem::create_directories(folder);

    swerve::GameOptions options;
    char dataTemplate[] = "/tmp/swerve-shots-XXXXXX";
    if (mkdtemp(dataTemplate) == nullptr) {
        std::perror("swerve-shots: mkdtemp");
        return 2;
    }
    options.dataFolder = dataTemplate;  // a new player: no coins, first car, default settings
    options.sceneName = swerve::kEmptySceneName;  // each moment opens its own gameplay scene
    std::string error;
    std::unique_ptr<swerve::Game> game = swerve::Game::Start(options, &error);
    if (!game) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const bool ok = Shoot(*game, folder);
    game.reset();
    std::filesystem::remove_all(options.dataFolder);
    return ok ? 0 : 1;
}
