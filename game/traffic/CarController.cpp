// A traffic car: reset on activation, waiting then driving, the impact with the player's car,
// flashing with the pooled fire, and putting itself away.

#include "game/traffic/CarController.h"

#include <limits>

#include "engine/core/Expect.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/player/CrashFlashing.h"
#include "game/player/PlayerController.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace {

constexpr float kOffScreenViewport = 1.1f;       // past the top or right edge of the view

}  // namespace

void CarController::StartMoving(float speed, float minDistance) { StartRoutine(Moving(speed, minDistance)); }

// The look-ups, the car's own material and the capture of its colour and texture happen when
// the pool makes the car (or, for a car put together after its controller, at its first
// reset), and serve every later reuse; so does the room for the fire that rides on it after an
// impact.
void CarController::Awake() {
    LookUpParts();
    // Room for the fire that rides on a hit car, and for a second: a car put away by the
    // recycler rather than by DisableObject keeps its fire when the pool hands it out again.
    Owner().ReserveChildren(GetTransform().ChildCount() + 2);
}

void CarController::LookUpParts() {
    if (!rigid) rigid = GetComponent<engine::Rigidbody>();
    if (!collider_) collider_ = GetComponent<engine::Collider>();
    if (!render) {
        render = GetComponent<engine::MeshRenderer>();
        if (engine::Material* material = CarMaterial()) {
            originalColor = material->GetColor();
            mainTexture = material->MainTexture();
        }
    }
}

// A reused car may have been put away burning (by the recycler, or kept over a restart): it comes
// back in its own look at once.
void CarController::OnEnable() {
    ShowOwnLook(CarMaterial(), mainTexture, originalColor);
    StartRoutine(Reset());
}

engine::Routine CarController::Reset() {
    co_await engine::NextFrame();
    LookUpParts();
    GetTransform().SetEulerAngles(engine::Vector3{0.0f});
    if (engine::Collider* collider = collider_.Get();
        SWERVE_EXPECT(collider != nullptr, "traffic: a car template needs a collider beside its CarController")) {
        collider->SetTrigger(true);
    }
    if (engine::Rigidbody* body = rigid.Get();
        SWERVE_EXPECT(body != nullptr, "traffic: a car template needs a Rigidbody beside its CarController")) {
        body->SetKinematic(true);
    }
    isImpact = false;
}

engine::Routine CarController::Moving(float speed, float minDistance) {
    // Without a player's car there is nobody to wait for: the car keeps waiting.
    auto distanceToPlayer = [this]() {
        const PlayerController* player = PlayerController::Instance();
        if (player == nullptr) return std::numeric_limits<float>::infinity();
        return glm::distance(GetTransform().Position(), player->GetTransform().Position());
    };
    float distance = distanceToPlayer();
    while (distance > minDistance) {
        co_await engine::NextFrame();
        distance = distanceToPlayer();
    }
    while (!isImpact) {
        GetTransform().Translate(engine::math::kForward * (speed * engine::Time::DeltaTime()));
        co_await engine::NextFrame();
    }
}

void CarController::Update() {
    const GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    const engine::Vector3 position = GetTransform().Position();
    if (game->GameState() == GameState::Playing) {
        if (position.y <= kPutAwayHeight) DisableObject();
    } else if (game->GameState() == GameState::Revive) {
        // Only the top and right edges are tested: what has fallen behind the camera leaves
        // through the top of the view.
        if (const engine::Camera* camera = engine::Camera::Main()) {
            const engine::Vector3 viewport = camera->WorldToViewportPoint(position);
            if (viewport.y >= kOffScreenViewport || viewport.x >= kOffScreenViewport) DisableObject();
        }
    }
}

void CarController::OnTriggerEnter(engine::Collider& other) {
    if (other.Owner().CompareTag("Player") && !isImpact) {
        isImpact = true;
        if (engine::Rigidbody* body = rigid.Get()) body->SetKinematic(false);
        if (engine::Collider* collider = collider_.Get()) collider->SetTrigger(false);
        StartRoutine(HandleImpact(engine::Ref<engine::SceneObject>(other.Owner())));
        StartRoutine(Flashing());
        const GameManager* game = GameManager::Instance();
        if (game != nullptr && game->GameState() == GameState::Playing) {
            if (VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance()) {
                if (VantryGames::SoundManager* sounds = services->SoundManager()) sounds->PlaySound(sounds->hitCar, true, 1.0f);
            }
            if (PlayerController* player = PlayerController::Instance()) {
                player->TakeDamage(engine::Random::Range(minDamage, maxDamage));
            }
        }
    } else if (other.Owner().CompareTag("Respawn")) {
        DisableObject();
    }
}

// The strength is taken at the touch, the direction on the next physics step, when the car has
// become a dynamic body.
engine::Routine CarController::HandleImpact(engine::Ref<engine::SceneObject> player) {
    const PlayerController* playerCar = PlayerController::Instance();
    const engine::Rigidbody* body = rigid.Get();
    // A body's mass is always positive (Rigidbody::SetMass refuses anything else).
    const float impactForce = playerCar != nullptr && body != nullptr
                                  ? playerCar->MovingSpeed() * kImpactForcePerSpeed / body->Mass()
                                  : 0.0f;
    co_await engine::WaitForFixedUpdate();
    engine::Rigidbody* thrown = rigid.Get();
    const engine::SceneObject* touching = player.Get();
    if (thrown == nullptr || touching == nullptr) co_return;
    const engine::Vector3 playerPosition = touching->GetTransform().Position();
    const engine::Vector3 away = GetTransform().Position() - playerPosition;
    const float length = glm::length(away);
    // Two cars at the same point have no direction between them: the car is only thrown up.
    const engine::Vector3 dir = length > 0.0f ? away / length : engine::Vector3{0.0f};
    thrown->AddForceAtPosition((dir + engine::math::kUp) * impactForce, playerPosition, engine::ForceMode::Impulse);
    thrown->AddTorque(dir * (impactForce * 0.5f), engine::ForceMode::Impulse);
}

// The crash flashing (game/player/CrashFlashing.h), with the pooled fire lit as the car's own
// look comes back.
engine::Routine CarController::Flashing() {
    ShowFlashWhite(CarMaterial());
    co_await engine::WaitForSeconds(0.15);

    ShowOwnLook(CarMaterial(), mainTexture, originalColor);
    if (GameManager* game = GameManager::Instance()) {
        const engine::Collider* collider = collider_.Get();
        const engine::Vector3 centre = collider != nullptr ? collider->Bounds().center : GetTransform().Position();
        game->PlayCarBurningParticle(centre, GetTransform());
    }
    co_await FlashingAndBurning([this] { return CarMaterial(); });
}

void CarController::DisableObject() {
    engine::Transform& transform = GetTransform();
    if (transform.ChildCount() > 0) {
        // The burning effect of an impact: back to its pool.
        engine::Transform& child = transform.GetChild(0);
        child.SetParent(nullptr);
        child.Owner().SetActive(false);
    }
    if (engine::Material* material = CarMaterial()) material->SetColor(originalColor);
    Owner().SetActive(false);
}

engine::Material* CarController::CarMaterial() {
    engine::MeshRenderer* renderer = render.Get();
    return renderer != nullptr ? &renderer->GetMaterial() : nullptr;
}
