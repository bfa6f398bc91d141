// The game controller's flow: the singleton rule, the start step, the state machine, scene
// loads, music and the score clock. The road builder and the pools are in game/world/.

#include "game/flow/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/NewestInstance.h"
#include "game/services/CoinManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"
#include "game/world/PathController.h"

namespace {

VantryGames::ServicesManager* Services() { return VantryGames::ServicesManager::Instance(); }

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
    if (VantryGames::ServicesManager* services = Services()) {
        if (VantryGames::ScoreManager* score = services->ScoreManager()) score->Reset();
    }
    SetGameState(::GameState::Prepare);
    if (VantryGames::ServicesManager* services = Services()) {
        if (VantryGames::CoinManager* coins = services->CoinManager()) coins->ResetCoinsCount();
    }
    isRevived_ = false;

    // Measure the road from the rendered mesh of the first segment's first child.
    engine::SceneObject* first = firstPath.Get();
    const engine::MeshRenderer* roadMesh = nullptr;
    if (first != nullptr && first->GetTransform().ChildCount() > 0) {
        roadMesh = first->GetTransform().GetChild(0).Owner().GetComponent<engine::MeshRenderer>();
    }
    listEnvironment.clear();
    listEnvironment.resize(listEnvironmentPrefab.size());  // empty pools; their colour is never read
    if (roadMesh != nullptr) {
        const engine::Vector3 roadSize = roadMesh->WorldBounds().Size();
        pathZLength = roadSize.z;
        pathXLength = roadSize.x * kGroundBesideRoadInRoadWidths;
        pathPos = first->GetTransform().Position() + engine::Vector3{0.0f, 0.0f, pathZLength};
        if (PathController* firstSegment = first->GetComponent<PathController>()) listPathControl.emplace_back(firstSegment);
        for (int i = 0; i < firstPathNumber; ++i) CreateNextPath();
    } else {
        // Every segment would land on the same spot: build no road rather than a broken one.
        engine::Log::Error("game: firstPath needs a first child with a MeshRenderer (the road mesh); no road is built");
    }
    StartRoutine(ChangeGroundColor());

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
    StartRoutine(ChangeEnvironmentIndex());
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
        if (VantryGames::ServicesManager* services = Services()) {
            if (VantryGames::ScoreManager* score = services->ScoreManager()) score->AddScore(1);
        }
        co_await engine::WaitForSeconds(1.0);
    }
}

int GameManager::CurrentScore() const {
    VantryGames::ServicesManager* services = Services();
    VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
    return score != nullptr ? score->Score() : 0;
}
