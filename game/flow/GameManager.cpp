// The game controller's flow: the singleton rule, the start step, the state machine, scene
// loads, music, the score clock, and the road and placement operations forwarded to the world.

#include "game/flow/GameManager.h"

#include "engine/core/Expect.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/NewestInstance.h"
#include "game/services/CoinManager.h"
#include "game/services/ObjectPool.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace {

VantryGames::ServicesManager* Services() { return VantryGames::ServicesManager::Instance(); }

// The registry's score keeper, which every run counts on (asserted).
VantryGames::ScoreManager* Score() {
    VantryGames::ServicesManager* services = Services();
    VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
    return SWERVE_EXPECT(score != nullptr,
                         "game: the run needs the registry's score keeper; set ServicesManager::scoreManager")
               ? score
               : nullptr;
}

VantryGames::SoundManager* Sounds() {
    VantryGames::ServicesManager* services = Services();
    return services != nullptr ? services->SoundManager() : nullptr;
}

// The music slot counts as present when it holds a clip.
bool HasBackgroundMusic(const VantryGames::SoundManager* sounds) {
    return sounds != nullptr && sounds->background.clip != nullptr;
}

}  // namespace

// --- singleton -----------------------------------------------------------------------------

void GameManager::Awake() { ClaimNewestInstance(instance_, *this); }

void GameManager::OnDestroy() { ReleaseInstance(instance_, *this); }

// --- start of the gameplay scene -----------------------------------------------------------

void GameManager::Start() {
    engine::Time::SetTargetFrameRate(60);
    if (VantryGames::ScoreManager* score = Score()) score->Reset();
    SetGameState(::GameState::Prepare);
    VantryGames::ServicesManager* services = Services();
    VantryGames::CoinManager* coins = services != nullptr ? services->CoinManager() : nullptr;
    if (SWERVE_EXPECT(coins != nullptr, "game: the run needs the registry's wallet; set ServicesManager::coinManager")) {
        coins->ResetCoinsCount();
    }
    isRevived_ = false;
    // A rig without a road (the vehicle tests') runs the flow alone.
    if (RoadBuilding* world = road.Get()) world->LayFirstRoad();

    if (isRestart) PlayingGame();
}

// --- state machine -------------------------------------------------------------------------

void GameManager::SetGameState(::GameState state) {
    if (state == gameState) return;
    gameState = state;
    GameStateChanged.Raise(state);
}

void GameManager::PlayingGame() {
    SetGameState(::GameState::Playing);
    StartBackgroundMusic(0.5f);
    StartRoutine(CountScore());
    if (RoadBuilding* world = road.Get()) world->StartEnvironmentChanges();
}

void GameManager::Revive() {
    SetGameState(::GameState::Revive);
    StopBackgroundMusic(0.5f);
}

void GameManager::SetContinueGame() {
    isRevived_ = true;
    PlayingGame();
}

void GameManager::GameOver() {
    SetGameState(::GameState::GameOver);
    StopBackgroundMusic(0.5f);
    isRestart = true;
}

// --- scenes --------------------------------------------------------------------------------

void GameManager::LoadScene(const std::string& sceneName, float delay) { StartRoutine(LoadingScene(sceneName, delay)); }

engine::Routine GameManager::LoadingScene(std::string sceneName, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (sceneName == engine::SceneManager::ActiveSceneName()) {
        // A restart: once this frame is drawn, the pools' clones go on to the new run, so that
        // its first frame clones nothing (ObjectPool.h). The load still ends this frame.
        co_await engine::WaitForEndOfFrame();
        pool::KeepClonesForNextScene();
    }
    engine::SceneManager::LoadScene(sceneName);
}

VantryGames::ShareManager::LoadedScreenshot GameManager::LoadedScrenshot() const {
    VantryGames::ServicesManager* services = Services();
    VantryGames::ShareManager* share = services != nullptr ? services->ShareManager() : nullptr;
    if (share == nullptr) return {nullptr, "game: no share service in the registry to read the screenshot from"};
    return share->LoadScreenshot();
}

// --- music ---------------------------------------------------------------------------------

void GameManager::StartBackgroundMusic(float delay) { StartRoutine(PlayBackgroundMusic(delay)); }

void GameManager::StopBackgroundMusic(float delay) { StartRoutine(PauseBackgroundMusic(delay)); }

// Neither music routine looks at the state: each acts after its wait whatever happened.
engine::Routine GameManager::PlayBackgroundMusic(float delay) {
    co_await engine::WaitForSeconds(delay);
    VantryGames::SoundManager* sounds = Sounds();
    if (HasBackgroundMusic(sounds)) sounds->PlayMusic(sounds->background, true);
}

engine::Routine GameManager::PauseBackgroundMusic(float delay) {
    co_await engine::WaitForSeconds(delay);
    VantryGames::SoundManager* sounds = Sounds();
    if (HasBackgroundMusic(sounds)) sounds->StopMusic();
}

// --- score clock ---------------------------------------------------------------------------

engine::Routine GameManager::CountScore() {
    while (gameState == ::GameState::Playing) {
        if (VantryGames::ScoreManager* score = Score()) score->AddScore(1);
        co_await engine::WaitForSeconds(1.0);
    }
}

// --- the world: road and traffic ----------------------------------------------------------

void GameManager::CreateNextPath() {
    RoadBuilding* world = road.Get();
    if (SWERVE_EXPECT(world != nullptr,
                      "game: CreateNextPath needs a road builder; set GameManager::road in the scene builder")) {
        world->CreateNextPath();
    }
}

TrafficSpawning* GameManager::Traffic() const {
    TrafficSpawning* spawner = traffic.Get();
    return SWERVE_EXPECT(spawner != nullptr,
                         "game: placing traffic needs a spawner; set GameManager::traffic in the scene builder")
               ? spawner
               : nullptr;
}

void GameManager::CreateCar(const engine::Vector3& pos) {
    if (TrafficSpawning* spawner = Traffic()) spawner->CreateCar(pos);
}

void GameManager::CreateMoneyPack(const engine::Vector3& pos) {
    if (TrafficSpawning* spawner = Traffic()) spawner->CreateMoneyPack(pos);
}

void GameManager::CreateHealthPack(const engine::Vector3& pos) {
    if (TrafficSpawning* spawner = Traffic()) spawner->CreateHealthPack(pos);
}

void GameManager::PlayCarBurningParticle(const engine::Vector3& pos, engine::Transform& parent) {
    if (TrafficSpawning* spawner = Traffic()) spawner->PlayCarBurningParticle(pos, parent);
}

void GameManager::PlayMoneyExplodeParticle(const engine::Vector3& pos) {
    if (TrafficSpawning* spawner = Traffic()) spawner->PlayMoneyExplodeParticle(pos);
}
