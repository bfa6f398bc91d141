#include "content/GameplayPlayerCar.h"

#include "content/GameplayLayout.h"
#include "content/Meshes.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/player/PlayerController.h"
#include "game/player/TrailRemover.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vector3;

SceneObject& AddChild(SceneObject& car, const char* name, const Vector3& localPosition) {
    SceneObject& child = SceneObject::Create(name);
    child.GetTransform().SetParent(&car.GetTransform(), false);
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

// A looping effect that plays whenever its object is activated.
SceneObject& AddEffect(SceneObject& car, const char* name, const Vector3& localPosition, engine::Color color,
                       float ratePerSecond, float lifetimeSeconds) {
    SceneObject& effect = AddChild(car, name, localPosition);
    auto& particles = effect.AddComponent<engine::ParticleSystem>();
    particles.Main().playOnAwake = true;
    particles.Main().looping = true;
    particles.Main().durationSeconds = 1.0f;
    particles.Main().maxParticles = 60;
    particles.Main().startColor = color;
    particles.Main().startSizeUnits = engine::ParticleRange::Constant(0.4f);
    particles.Main().startSpeedUnitsPerSecond = engine::ParticleRange::Constant(2.0f);
    particles.Main().startLifetimeSeconds = engine::ParticleRange::Constant(lifetimeSeconds);
    particles.Emission().rateOverTimePerSecond = ratePerSecond;
    return effect;
}

// Skid marks: a dark ribbon that fades in 1.5 s and removes itself once it has faded after
// the car left it behind.
SceneObject& MakeTrailTemplate() {
    SceneObject& trail = SceneObject::CreateTemplate("Trail");
    auto& ribbon = trail.AddComponent<engine::TrailRenderer>();
    ribbon.timeSeconds = 1.5f;
    ribbon.widthUnits = 0.3f;
    ribbon.color = engine::Color{0.08f, 0.08f, 0.08f, 0.8f};
    ribbon.minVertexDistanceUnits = 0.5f;
    trail.AddComponent<TrailRemover>();
    return trail;
}

}  // namespace

SceneObject& MakePlayerCar(const GameplayMaterials& materials) {
    SceneObject& car = SceneObject::Create("PlayerCar");
    car.SetTag("Player");
    car.GetTransform().SetPosition(Vector3{0.0f, 0.0f, layout::kPlayerStartZ});
    // The body stands 0.1 above its origin on the road, so the car's trigger never touches the
    // road surface; it does touch the walls, traffic and pickups.
    auto& renderer = car.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(MakeBoxMesh(Vector3{1.8f, 1.2f, 4.0f}, Vector3{0.0f, 0.7f, 0.0f}, "PlayerCar"));
    renderer.SetSharedMaterial(materials.playerCar);
    car.AddComponent<engine::Rigidbody>().SetKinematic(true);
    car.AddComponent<engine::MeshCollider>(renderer.SharedMesh()).SetTrigger(true);

    SceneObject& leftAnchor = AddChild(car, "LeftTrail", Vector3{-0.7f, 0.02f, -1.8f});
    SceneObject& rightAnchor = AddChild(car, "RightTrail", Vector3{0.7f, 0.02f, -1.8f});
    SceneObject& star = AddEffect(car, "StarEffect", Vector3{0.0f, 2.0f, 0.0f}, {1.0f, 0.95f, 0.4f, 1.0f}, 20.0f, 0.6f);
    SceneObject& aura = AddEffect(car, "AuraEffect", Vector3{0.0f, 0.3f, 0.0f}, {0.3f, 1.0f, 0.5f, 0.7f}, 30.0f, 0.5f);
    SceneObject& fire = AddEffect(car, "CarBurningEffect", Vector3{0.0f, 1.3f, 0.0f}, {1.0f, 0.45f, 0.1f, 1.0f}, 40.0f, 0.8f);

    auto& player = car.AddComponent<PlayerController>();
    player.starEffect = star;
    player.auraEffect = aura;
    player.carBurningEffect = fire;
    player.leftTrailTrans = leftAnchor;
    player.rightTrailTrans = rightAnchor;
    player.trailPrefab = MakeTrailTemplate();
    return car;
}

}  // namespace content
