#include "game/traffic/CarController.h"

#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayerController.h"

void CarController::StartMoving(float speed, float minDistance) { StartRoutine(Moving(speed, minDistance)); }

void CarController::OnEnable() { StartRoutine(Reset()); }

engine::Routine CarController::Reset() {
    co_await engine::NextFrame();
    if (!rigid) rigid = GetComponent<engine::Rigidbody>();
    if (!meshCollider) meshCollider = GetComponent<engine::MeshCollider>();
    if (!render) {
        render = GetComponent<engine::MeshRenderer>();
        if (engine::MeshRenderer* renderer = render.Get()) {
            engine::Material& material = renderer->GetMaterial();
            originalColor = material.GetColor();
            mainTexture = material.MainTexture();
        }
    }
    GetTransform().SetEulerAngles(engine::Vector3{0.0f});
    if (engine::MeshCollider* collider = meshCollider.Get()) collider->SetTrigger(true);
    if (engine::Rigidbody* body = rigid.Get()) body->SetKinematic(true);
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

void CarController::OnTriggerEnter(engine::Collider& other) {
    if (other.Owner().CompareTag("Respawn")) DisableObject();
}

void CarController::DisableObject() {
    engine::Transform& transform = GetTransform();
    if (transform.ChildCount() > 0) {
        // The burning effect of an impact: back to its pool.
        engine::Transform& child = transform.GetChild(0);
        child.SetParent(nullptr);
        child.Owner().SetActive(false);
    }
    if (engine::MeshRenderer* renderer = render.Get()) renderer->GetMaterial().SetColor(originalColor);
    Owner().SetActive(false);
}
