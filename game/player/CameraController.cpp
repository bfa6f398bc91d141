/*
 * Start measures the z gap to the car; while Playing, Update turns any change in that gap into a
 * smoothed forward move.
 */
#include "game/player/CameraController.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/SmoothDamp.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"

void CameraController::Start() {
    // Without a car here the distance stays 0, so the whole gap would later count as advance.
    if (const PlayerController* player = PlayerController::Instance()) {
        originalZDistance = std::fabs(GetTransform().Position().z - player->GetTransform().Position().z);
    }
}

void CameraController::Update() {
    const GameManager* game = GameManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (game == nullptr || player == nullptr || game->GameState() != GameState::Playing) return;
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position = transform.Position();
    const float dz = position.z - player->GetTransform().Position().z;
    // From a starting gap of 10, gaps of 12 and 8 both give 2.
    const float advance = std::fabs(std::fabs(dz) - originalZDistance);
    const engine::Vector3 target = position + engine::Vector3{0.0f, 0.0f, advance};
    transform.SetPosition(engine::SmoothDamp(position, target, velocity, smoothTime));
}
