/*
 * Assembles scene objects from components and hands back what a test needs to watch them.
 * AddTrafficCar returns pointers to the parts of a car, AddPickup a reference to the item's
 * controller; the objects themselves belong to the scene. Both leave running the frames to the
 * caller, and a new car's reset takes place in those frames.
 */
#pragma once
// Traffic cars and pickups for the traffic scenario tests, built as the gameplay templates
// build them, on the vehicle rig's scene.

#include <memory>

#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/CarController.h"
#include "game/traffic/ItemController.h"

namespace traffictest {

inline constexpr engine::Color kTrafficColor{0.8f, 0.25f, 0.2f, 1.0f};

struct TrafficCar {
    CarController* car = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::MeshCollider* collider = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::Vector3 Position() const { return car->GetTransform().Position(); }
    // Reads the material as drawn, so it shows the flashing and burning colours as well as the
    // car's own.
    engine::Color Color() const { return renderer->DrawnMaterial()->GetColor(); }
};

// A car whose body stands on the road with its origin at `position` (as the templates' do).
inline TrafficCar AddTrafficCar(const engine::Vector3& position) {
    auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::MakeBox({1.8f, 1.2f, 4.0f}));
    engine::SceneObject& object = engine::SceneObject::Create("TrafficCar");
    object.GetTransform().SetPosition(position);
    TrafficCar traffic;
    traffic.renderer = &object.AddComponent<engine::MeshRenderer>();
    traffic.renderer->SetSharedMesh(mesh);
    traffic.renderer->SetSharedMaterial(std::make_shared<engine::Material>("Traffic", kTrafficColor));
    traffic.body = &object.AddComponent<engine::Rigidbody>();
    // Kinematic with a trigger collider is the waiting state; an impact clears both.
    traffic.body->SetKinematic(true);
    traffic.collider = &object.AddComponent<engine::MeshCollider>(mesh);
    traffic.collider->SetTrigger(true);
    // Added last, when the renderer, body and collider are already on the object.
    traffic.car = &object.AddComponent<CarController>();
    return traffic;
}

inline ItemController& AddPickup(ItemType type, const engine::Vector3& position, const engine::Vector3& boxSize) {
    engine::SceneObject& pack = engine::SceneObject::Create(type == ItemType::MoneyPack ? "MoneyPack" : "HealthPack");
    pack.GetTransform().SetPosition(position);
    pack.AddComponent<engine::BoxCollider>(boxSize).SetTrigger(true);
    auto& item = pack.AddComponent<ItemController>();
    // Set here, before a frame runs, since the component is added without being told its type.
    item.itemType = type;
    return item;
}

}  // namespace traffictest
