#include "game/player/PlayerController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"

void PlayerController::Awake() {
    if (PlayerController* older = instance_.Get(); older != nullptr && older != this) {
        engine::SceneObject::Destroy(older->Owner());  // at once; its OnDestroy leaves us alone
    }
    instance_ = this;
}

void PlayerController::OnDestroy() {
    if (instance_.Get() == this) instance_ = nullptr;
}

void PlayerController::OnEnable() {
    GameManager::GameStateChanged.Subscribe(this, &PlayerController::GameManager_GameStateChanged);
}

void PlayerController::OnDisable() {
    GameManager::GameStateChanged.Unsubscribe(this, &PlayerController::GameManager_GameStateChanged);
}

void PlayerController::Start() { PlayerPrepare(); }

void PlayerController::SetPlayerState(::PlayerState state) {
    if (state == playerState) return;
    playerState = state;
    PlayerStateChanged.Raise(state);
}

void PlayerController::GameManager_GameStateChanged(GameState state) {
    if (state == GameState::Playing) PlayerLiving();
}

void PlayerController::PlayerPrepare() { SetPlayerState(::PlayerState::Prepare); }

void PlayerController::PlayerLiving() {
    SetPlayerState(::PlayerState::Living);
    StartRoutine(SettingMovingSpeed());
}

engine::Routine PlayerController::SettingMovingSpeed() {
    float t = 0.0f;
    while (true) {
        t += engine::Time::DeltaTime();
        movingSpeed_ = minMovingSpeed * engine::math::Clamp01(t);
        if (t >= 1.0f) co_return;
        co_await engine::NextFrame();
    }
}

void PlayerController::Update() {
    const GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GameState() != GameState::Playing) return;
    engine::Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + movingDirection * (movingSpeed_ * engine::Time::DeltaTime()));
}
