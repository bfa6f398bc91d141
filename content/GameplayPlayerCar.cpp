#include "content/GameplayPlayerCar.h"

#include "content/GameplayLayout.h"
#include "content/Meshes.h"
#include "content/art/Effects.h"
#include "content/assets/GameAssets.h"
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
SceneObject& AddEffect(SceneObject& car, const char* name, const Vector3& localPosition,
                       void (*style)(engine::ParticleSystem&)) {
    SceneObject& effect = AddChild(car, name, localPosition);
    auto& particles = effect.AddComponent<engine::ParticleSystem>();
    particles.Main().playOnAwake = true;
    style(particles);
    return effect;
}

// The healing effects rise: emitters send their particles along +z, so these turn it upwards.
SceneObject& AddRisingEffect(SceneObject& car, const char* name, const Vector3& localPosition,
                             void (*style)(engine::ParticleSystem&)) {
    SceneObject& effect = AddEffect(car, name, localPosition, style);
    effect.GetTransform().SetLocalEulerAngles(Vector3{270.0f, 0.0f, 0.0f});
    return effect;
}

// Skid marks: a dark ribbon that fades and removes itself once it has faded after the car left
// it behind.
SceneObject& MakeTrailTemplate() {
    SceneObject& trail = SceneObject::CreateTemplate("Trail");
    art::StyleSkidTrail(trail.AddComponent<engine::TrailRenderer>());
    trail.AddComponent<TrailRemover>();
    return trail;
}

}  // namespace

SceneObject& MakePlayerCar() {
    SceneObject& car = SceneObject::Create("PlayerCar");
    car.SetTag("Player");
    car.GetTransform().SetPosition(Vector3{0.0f, 0.0f, layout::kPlayerStartZ});
    // The model stands above its origin on the road, so the car's trigger never touches the
    // road surface; it does touch the walls, traffic and pickups.
    auto& renderer = car.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(assets::CarMesh(art::CarModel::Hatchback));
    renderer.SetSharedMaterial(VertexColourMaterial());
    car.AddComponent<engine::Rigidbody>().SetKinematic(true);
    car.AddComponent<engine::MeshCollider>(renderer.SharedMesh()).SetTrigger(true);

    SceneObject& leftAnchor = AddChild(car, "LeftTrail", Vector3{-0.7f, 0.02f, -1.8f});
    SceneObject& rightAnchor = AddChild(car, "RightTrail", Vector3{0.7f, 0.02f, -1.8f});
    SceneObject& star = AddRisingEffect(car, "StarEffect", Vector3{0.0f, 2.0f, 0.0f}, art::StyleHealingStars);
    SceneObject& aura = AddRisingEffect(car, "AuraEffect", Vector3{0.0f, 0.3f, 0.0f}, art::StyleHealingAura);
    SceneObject& fire = AddEffect(car, "CarBurningEffect", Vector3{0.0f, 1.3f, 0.0f}, art::StyleFire);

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
