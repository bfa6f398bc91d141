/*
 * Measures its z gap to the player's car once at the start step, moves by the difference from that
 * gap on each Playing frame, and turns trigger contacts into deactivations, asking the game
 * controller for a new segment when the retired parent is tagged "Finish".
 */
#include "game/world/ObjectReseter.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"

void ObjectReseter::Start() {
    if (const PlayerController* player = PlayerController::Instance()) {
        originalZDistance = std::fabs(GetTransform().Position().z - player->GetTransform().Position().z);
    }
}

void ObjectReseter::Update() {
    const GameManager* game = GameManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (game == nullptr || player == nullptr || game->GameState() != GameState::Playing) return;
    const float dz = GetTransform().Position().z - player->GetTransform().Position().z;
    // With a starting gap of 20 and the car now 23 ahead, the step is 3.
    const float step = std::fabs(std::fabs(dz) - originalZDistance);
    GetTransform().Translate(engine::Vector3{0.0f, 0.0f, step});
}

void ObjectReseter::OnTriggerEnter(engine::Collider& other) {
    engine::Transform* parent = other.GetTransform().Parent();
    if (parent == nullptr) {
        other.Owner().SetActive(false);
        return;
    }
    engine::SceneObject& retired = parent->Owner();
    if (currentObject.Get() == &retired) return;
    currentObject = retired;
    if (retired.CompareTag("Finish")) {
        // Runs while the old segment is still active, so the pool cannot hand that same segment
        // back as the next one.
        if (GameManager* game = GameManager::Instance()) game->CreateNextPath();
    }
    retired.SetActive(false);
}
