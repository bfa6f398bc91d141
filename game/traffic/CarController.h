#pragma once
// A traffic car: a pooled object that the game controller places on the road and sets going
// with StartMoving(speed, minDistance). The car stands still until the player's car is within
// minDistance, then drives along world +z at speed. Every activation resets it (after one
// frame: straight, trigger collider, kinematic body); touching a collider tagged "Respawn"
// puts it back into the pool by deactivating it.
//
// Impacts with the player's car, flashing and burning belong to this class as well and land
// with the rest of the traffic code.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class MeshCollider;
class MeshRenderer;
class Rigidbody;
class Texture;
}  // namespace engine

class CarController : public engine::Component {
public:
    // Starts the driving routine on this car; the game controller calls it right after it
    // activated the car. speed in units per second, minDistance in units.
    void StartMoving(float speed, float minDistance);

    bool IsImpact() const { return isImpact; }

protected:
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Reset();
    engine::Routine Moving(float speed, float minDistance);
    void DisableObject();

    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<engine::MeshCollider> meshCollider;
    engine::Ref<engine::MeshRenderer> render;
    std::shared_ptr<engine::Texture> mainTexture;
    engine::Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool isImpact = false;
};
