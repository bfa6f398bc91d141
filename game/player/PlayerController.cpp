// The player's car: the singleton rule, its states, preparation as the chosen character,
// starting to live (and the restore after a revive), and death. Steering and speed are in
// PlayerSteering.cpp, health and the flashing in PlayerHealth.cpp.

#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/NewestInstance.h"
#include "game/player/DataController.h"
#include "game/services/CharacterInfo.h"
#include "game/services/CharacterManager.h"
#include "game/services/ObjectPool.h"
#include "game/services/SceneRefSetters.h"
#include "game/services/ServicesManager.h"
#include "game/services/VibrationSwitch.h"

// --- singleton and call-backs --------------------------------------------------------------

void PlayerController::Awake() { ClaimNewestInstance(instance_, *this); }

void PlayerController::OnDestroy() { ReleaseInstance(instance_, *this); }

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

// --- preparation ---------------------------------------------------------------------------

// Each steering start lays two trails; one left behind fades over the trail's time and then
// goes back to the pool. A start follows a release, so starts come at most every other frame
// of the game's frame rate: the pair on the car and a pair for each start of the last time.
std::size_t PlayerController::MostTrailsAtOnce(const engine::SceneObject& trailTemplate) {
    const auto* trail = trailTemplate.GetComponent<engine::TrailRenderer>();
    if (trail == nullptr || !std::isfinite(trail->timeSeconds)) return 0;
    const double fadeSeconds = std::clamp(static_cast<double>(trail->timeSeconds), 0.0, 60.0);
    const double startsWhileFading = std::ceil(fadeSeconds * kFramesPerSecond / 2.0);
    return static_cast<std::size_t>(2.0 * (1.0 + startsWhileFading));
}

void PlayerController::PlayerPrepare() {
    SetPlayerState(::PlayerState::Prepare);
    render = GetComponent<engine::MeshRenderer>();
    meshCollider = GetComponent<engine::MeshCollider>();
    rigid = GetComponent<engine::Rigidbody>();
    DressAsSelectedCharacter();
    // As many trails as steering can leave on the road at once, or as the engine's earlier
    // runs laid if more (ObjectPool.h).
    if (const engine::SceneObject* prefab = trailPrefab.Get()) {
        pool::Fill(trails_, MostTrailsAtOnce(*prefab), "trail", [prefab](std::size_t) { return prefab; });
        // A trail left on the road becomes a root of the car's scene until it fades.
        if (engine::Scene* scene = Owner().GetScene()) scene->ReserveRoots(scene->RootCount() + trails_.size());
    }
    if (engine::Material* material = CarMaterial()) {
        mainTexture = material->MainTexture();
        originalColor = material->GetColor();
    }
    currentHealth = DataController::Get_Health_Value();
    // Read now so that a first start stores its first healing level here, not at the first
    // health pack of play.
    DataController::Get_Healing_Level();
    UpdateHealthBar();
    SetShown(starEffect, false);
    SetShown(auraEffect, false);
    SetShown(carBurningEffect, false);
}

// The roster's CharacterAt clamps the stored index into the roster, as the carousel does, so a
// stale or tampered selection dresses the car as the nearest character instead of reading past
// the list. Without a roster (or with an empty one) the car keeps the look the scene gave it.
void PlayerController::DressAsSelectedCharacter() {
    const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    const VantryGames::CharacterManager* roster = services != nullptr ? services->CharacterManager() : nullptr;
    const engine::SceneObject* character = roster != nullptr ? roster->CharacterAt(roster->SelectedIndex()) : nullptr;
    if (character == nullptr) return;

    if (const auto* look = character->GetComponent<engine::MeshRenderer>()) {
        if (engine::MeshRenderer* renderer = render.Get()) {
            renderer->SetSharedMesh(look->SharedMesh());
            renderer->SetSharedMaterial(look->SharedMaterial());
        }
        if (engine::MeshCollider* collider = meshCollider.Get()) collider->SetSharedMesh(look->SharedMesh());
    }
    if (const auto* info = character->GetComponent<VantryGames::CharacterInfo>()) {
        const engine::SceneObject* left = info->leftTrail.Get();
        const engine::SceneObject* right = info->rightTrail.Get();
        if (engine::SceneObject* anchor = leftTrailTrans.Get(); anchor != nullptr && left != nullptr) {
            anchor->GetTransform().SetLocalPosition(left->GetTransform().LocalPosition());
        }
        if (engine::SceneObject* anchor = rightTrailTrans.Get(); anchor != nullptr && right != nullptr) {
            anchor->GetTransform().SetLocalPosition(right->GetTransform().LocalPosition());
        }
    }
}

// --- living --------------------------------------------------------------------------------

void PlayerController::PlayerLiving() {
    SetPlayerState(::PlayerState::Living);
    const GameManager* game = GameManager::Instance();
    if (game != nullptr && game->IsRevived()) {
        // Heading and wall flags are kept: the body faces ahead, the car goes on as it went.
        if (engine::MeshCollider* collider = meshCollider.Get()) collider->SetTrigger(true);
        if (engine::Rigidbody* body = rigid.Get()) body->SetKinematic(true);
        GetTransform().SetPosition(lastPos);
        GetTransform().SetEulerAngles(engine::Vector3{0.0f});
        SetShown(carBurningEffect, false);
        if (engine::Material* material = CarMaterial()) material->SetColor(originalColor);
        currentHealth = DataController::Get_Health_Value();
        UpdateHealthBar();
        StartRoutine(EnableHealingEffects());
    }
    StartRoutine(SettingMovingSpeed());
    StartRoutine(IncreasingMovingSpeed());
}

// --- death ---------------------------------------------------------------------------------

void PlayerController::PlayerDie() {
    SetPlayerState(::PlayerState::Die);
    const engine::Vector3 position = GetTransform().Position();
    lastPos = position;
    // movingDirection is always a unit heading; the guard keeps a zero vector from making NaNs.
    const float headingLength = glm::length(movingDirection);
    const engine::Vector3 heading = headingLength > 0.0f ? movingDirection / headingLength : engine::math::kForward;
    const engine::Vector3 dir = glm::normalize(heading + engine::math::kUp);
    if (engine::MeshCollider* collider = meshCollider.Get()) collider->SetTrigger(false);
    if (engine::Rigidbody* body = rigid.Get()) {
        body->SetKinematic(false);
        body->AddForceAtPosition(dir * 20.0f, position, engine::ForceMode::Impulse);
        body->AddTorque(dir * 10.0f, engine::ForceMode::Impulse);
    }
    SetShown(carBurningEffect, true);
    DetachTrails();
    StartRoutine(Flashing());
    VantryGames::VibrateForCrash();
}
