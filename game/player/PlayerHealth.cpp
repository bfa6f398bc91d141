// The player's car's health: damage, healing, the two lock-outs, the healing effects and the
// death flashing that captures the crash screenshot. The maximum health and the healing amount
// are read from the upgrade levels store at every use.

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/player/CrashFlashing.h"
#include "game/player/DataController.h"
#include "game/player/PlayerController.h"
#include "game/services/SceneRefSetters.h"
#include "game/services/ServicesManager.h"
#include "game/services/ShareManager.h"
#include "game/services/SoundManager.h"

namespace {

constexpr float kHitLockOutSeconds = 0.5f;
constexpr float kHealingLockOutSeconds = 1.2f;

}  // namespace

void PlayerController::TakeDamage(float damage) {
    if (!(currentHealth > 0.0f) || isAdjustingHealth) return;
    isAdjustingHealth = true;
    currentHealth -= damage;
    if (currentHealth <= 0.0f) {
        currentHealth = 0.0f;
        PlayerDie();
        if (GameManager* game = GameManager::Instance()) game->GameOver();
    }
    UpdateHealthBar();
    StartRoutine(DisableAdjustingHealth());
}

void PlayerController::IncreaseHealth() {
    if (isAdjustingHealth) return;
    if (VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance()) {
        if (VantryGames::SoundManager* sounds = services->SoundManager()) sounds->PlaySound(sounds->healing, true, 1.0f);
    }
    currentHealth += DataController::Get_Healing_Value();
    if (const float maxHealth = DataController::Get_Health_Value(); currentHealth > maxHealth) currentHealth = maxHealth;
    UpdateHealthBar();
    StartRoutine(EnableHealingEffects());
}

void PlayerController::UpdateHealthBar() {
    HealthChanged.Raise(HealthChange{DataController::Get_Health_Value(), currentHealth});
}

engine::Material* PlayerController::CarMaterial() {
    engine::MeshRenderer* renderer = render.Get();
    return renderer != nullptr ? &renderer->GetMaterial() : nullptr;
}

// Each lock-out clears the flag when its own wait ends, whatever set it in the meantime.
engine::Routine PlayerController::DisableAdjustingHealth() {
    co_await engine::WaitForSeconds(kHitLockOutSeconds);
    isAdjustingHealth = false;
}

engine::Routine PlayerController::EnableHealingEffects() {
    isAdjustingHealth = true;
    SetShown(starEffect, true);
    SetShown(auraEffect, true);
    co_await engine::WaitForSeconds(kHealingLockOutSeconds);
    SetShown(starEffect, false);
    SetShown(auraEffect, false);
    isAdjustingHealth = false;
}

// The crash flashing (game/player/CrashFlashing.h), with the car's own look shown for one frame
// between the white and the cycles: the screenshot is taken at the end of that frame.
engine::Routine PlayerController::Flashing() {
    ShowFlashWhite(CarMaterial());
    co_await engine::WaitForSeconds(0.15);

    ShowOwnLook(CarMaterial(), mainTexture, originalColor);
    if (VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance()) {
        if (VantryGames::ShareManager* share = services->ShareManager()) share->CreateScreenshot();
    }
    co_await engine::NextFrame();

    // A revive ends the flashing: the car has its own look back.
    co_await FlashingAndBurning([this] { return CarMaterial(); }, [this] { return playerState == ::PlayerState::Living; });
}
