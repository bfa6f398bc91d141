/*
 * Turns a pickup during play and, when the player touches it, passes its effect on to the player's
 * car or to the coin, sound and particle code, then deactivates it.
 */
#include "game/traffic/ItemController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

void ItemController::Start() { boxCollider = GetComponent<engine::BoxCollider>(); }

void ItemController::Update() {
    const GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GameState() != GameState::Playing) return;
    engine::Transform& transform = GetTransform();
    // Scaling by frame time keeps the turn rate independent of the frame rate: a 0.02 s frame adds
    // 3 degrees.
    transform.SetEulerAngles(transform.EulerAngles() +
                             engine::math::kUp * (kTurningDegreesPerSecond * engine::Time::DeltaTime()));
}

void ItemController::OnTriggerEnter(engine::Collider& other) {
    if (!other.Owner().CompareTag("Player")) return;
    const engine::BoxCollider* box = boxCollider.Get();
    // A box 2 units high puts the burst 1 unit above the pickup's position; without a box it plays
    // at that position.
    const float halfHeight = box != nullptr ? box->BoxSize().y * 0.5f : 0.0f;
    const engine::Vector3 top = GetTransform().Position() + engine::math::kUp * halfHeight;
    if (itemType == ItemType::HealthPack) {
        if (PlayerController* player = PlayerController::Instance()) player->IncreaseHealth();
    } else if (itemType == ItemType::MoneyPack) {
        if (VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance()) {
            // Sound and coins are checked separately, so a missing sound manager does not cost the
            // player the coins.
            if (VantryGames::SoundManager* sounds = services->SoundManager()) sounds->PlaySound(sounds->coin, true, 1.0f);
            if (VantryGames::CoinManager* coins = services->CoinManager()) coins->AddCoins(kMoneyPackCoins);
        }
        if (GameManager* game = GameManager::Instance()) game->PlayMoneyExplodeParticle(top);
    }
    Owner().SetActive(false);
}
