#pragma once
// A traffic car: a pooled object that the traffic spawner places on the road and sets going
// with StartMoving(speed, minDistance). The car stands still until the player's car is within
// minDistance, then drives along world +z at speed; it never steers.
//
// Every activation gives it its own look back at once and resets it after one frame (straight,
// trigger collider, kinematic body). When
// the player's car (tag "Player") touches it, it turns solid and is thrown on the next physics
// step by an impulse of the player's speed x 0.75 / its mass, away from the player and upwards,
// and spun with half that; it flashes, takes a pooled fire effect as its child and, while the
// run is Playing, plays hitCar and costs the player minDamage..maxDamage health. It puts itself
// back into the pool (DisableObject: fire off and back to its pool, colour restored, object
// deactivated) when it falls to y = -3 during Playing, touches a "Respawn" collider, or is past
// the top or right edge of the view (viewport 1.1) during Revive.
//
// Car templates are expected to have no child objects of their own: the first child is taken
// for the fire when the car is put away.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
class Collider;
class MeshRenderer;
class Rigidbody;
class SceneObject;
class Texture;
}  // namespace engine

class CarController : public engine::Component {
public:
    static constexpr float kPutAwayHeight = -3.0f;        // fallen off the road at or below this y
    static constexpr float kImpactForcePerSpeed = 0.75f;  // impulse per unit of the player's speed

    // --- Car Config
    float minDamage = 5.0f;   // least health one impact costs the player
    float maxDamage = 10.0f;  // most health one impact costs the player (inclusive)

    // Starts the driving routine on this car; the traffic spawner calls it right after it
    // activated the car. speed in units per second, minDistance in units.
    void StartMoving(float speed, float minDistance);

    bool IsImpact() const { return isImpact; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void LookUpParts();  // once each: its body, collider, renderer and own look
    engine::Routine Reset();
    engine::Routine Moving(float speed, float minDistance);
    engine::Routine HandleImpact(engine::Ref<engine::SceneObject> player);
    engine::Routine Flashing();
    void DisableObject();
    engine::Material* CarMaterial();  // the renderer's own material instance, or nullptr

    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<engine::Collider> collider_;  // the car's own shape, whatever its kind
    engine::Ref<engine::MeshRenderer> render;
    std::shared_ptr<engine::Texture> mainTexture;
    engine::Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool isImpact = false;
};
