#include "content/GameplayTemplates.h"

#include <array>
#include <string>

#include "content/GameplayLayout.h"
#include "content/Meshes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/traffic/CarController.h"
#include "game/traffic/ItemController.h"
#include "game/world/PathController.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vector3;
namespace L = layout;

std::shared_ptr<engine::Material> Flat(const char* name, engine::Color color) {
    return std::make_shared<engine::Material>(name, color);
}

SceneObject& AddChild(SceneObject& parent, const char* name, const Vector3& localPosition) {
    SceneObject& child = SceneObject::Create(name);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

engine::MeshRenderer& AddBox(SceneObject& object, const Vector3& size, const Vector3& center,
                             const std::shared_ptr<engine::Material>& material) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(MakeBoxMesh(size, center, object.Name()));
    renderer.SetSharedMaterial(material);
    return renderer;
}

}  // namespace

GameplayMaterials GameplayMaterials::Make(std::shared_ptr<engine::Material> ground) {
    GameplayMaterials m;
    m.road = Flat("Road", {0.22f, 0.22f, 0.24f, 1.0f});
    m.wall = Flat("Wall", {0.85f, 0.2f, 0.2f, 1.0f});
    m.stripe = Flat("Stripe", {0.95f, 0.95f, 0.9f, 1.0f});
    m.lamp = Flat("Lamp", {0.6f, 0.6f, 0.65f, 1.0f});
    m.moneyPack = Flat("MoneyPack", {1.0f, 0.82f, 0.2f, 1.0f});
    m.healthPack = Flat("HealthPack", {0.9f, 0.15f, 0.3f, 1.0f});
    m.playerCar = Flat("PlayerCar", {0.2f, 0.45f, 0.95f, 1.0f});
    m.trafficCars = {Flat("TrafficRed", {0.8f, 0.25f, 0.2f, 1.0f}), Flat("TrafficYellow", {0.95f, 0.8f, 0.2f, 1.0f}),
                     Flat("TrafficWhite", {0.92f, 0.92f, 0.92f, 1.0f})};
    m.decor = {Flat("Trees", {0.15f, 0.4f, 0.15f, 1.0f}), Flat("Rocks", {0.6f, 0.45f, 0.3f, 1.0f}),
               Flat("Ice", {0.75f, 0.85f, 0.95f, 1.0f})};
    m.ground = std::move(ground);
    return m;
}

SceneObject& MakeSegmentTemplate(const GameplayMaterials& materials) {
    SceneObject& segment = SceneObject::CreateTemplate("Path");
    segment.SetTag("Finish");

    SceneObject& road = AddChild(segment, "Road", Vector3{0.0f});  // child 0: measured by the road builder
    const Vector3 roadSize{L::kRoadWidth, L::kRoadThickness, L::kSegmentLength};
    const Vector3 roadCenter{0.0f, -L::kRoadThickness * 0.5f, 0.0f};
    AddBox(road, roadSize, roadCenter, materials.road);
    road.AddComponent<engine::BoxCollider>(roadSize, roadCenter);

    const float wallX = L::kRoadWidth * 0.5f + 0.5f;
    for (const bool left : {true, false}) {
        SceneObject& wall = AddChild(segment, left ? "LeftWall" : "RightWall", Vector3{left ? -wallX : wallX, 0.0f, 0.0f});
        wall.SetTag(left ? "LeftWall" : "RightWall");
        const Vector3 wallSize{1.0f, L::kWallHeight, L::kSegmentLength};
        const Vector3 wallCenter{0.0f, L::kWallHeight * 0.5f, 0.0f};
        AddBox(wall, wallSize, wallCenter, materials.wall);
        wall.AddComponent<engine::BoxCollider>(wallSize, wallCenter).SetTrigger(true);
    }

    auto& path = segment.AddComponent<PathController>();
    for (const float z : L::kSpotRowZ) {
        for (const float x : L::kLaneX) {
            SceneObject& spot = AddChild(segment, "Spot", Vector3{x, 0.0f, z});
            if (path.paths.empty()) {
                AddBox(spot, Vector3{0.2f, 0.02f, L::kSpotStripeLength}, Vector3{0.0f, 0.01f, 0.0f}, materials.stripe);
            }
            path.paths.emplace_back(spot);
        }
    }
    return segment;
}

engine::Color EnvironmentGroundColor(int environment) {
    static constexpr std::array<engine::Color, L::kEnvironmentCount> kColors{{
        {0.35f, 0.62f, 0.3f, 1.0f},   // meadow
        {0.86f, 0.74f, 0.5f, 1.0f},   // desert
        {0.9f, 0.93f, 0.97f, 1.0f},   // snow
    }};
    return kColors[static_cast<std::size_t>(environment) % kColors.size()];
}

namespace {

// A ground piece: a slab beside the road with its collider on the root (the recycler retires
// it alone), and, in the decorated variant, a block standing on it.
SceneObject& MakeGroundTemplate(const GameplayMaterials& materials, int environment, bool leftSide, bool decorated) {
    const std::string name = std::string(leftSide ? "LeftGround" : "RightGround") + std::to_string(environment) +
                             (decorated ? "Decorated" : "Plain");
    SceneObject& piece = SceneObject::CreateTemplate(name);
    const Vector3 size{L::kGroundWidth, 0.5f, L::kSegmentLength};
    const Vector3 center{0.0f, -0.25f - L::kRoadThickness, 0.0f};
    AddBox(piece, size, center, materials.ground);
    piece.AddComponent<engine::BoxCollider>(size, center);
    if (decorated) {
        const float outward = leftSide ? -1.0f : 1.0f;
        SceneObject& decor = AddChild(piece, "Decor", Vector3{outward * 8.0f, 0.0f, 10.0f});
        const float height = 3.0f + static_cast<float>(environment) * 2.0f;
        AddBox(decor, Vector3{4.0f, height, 4.0f}, Vector3{0.0f, height * 0.5f, 0.0f},
               materials.decor[static_cast<std::size_t>(environment) % materials.decor.size()]);
    }
    return piece;
}

}  // namespace

std::vector<EnvironmentData> MakeEnvironments(const GameplayMaterials& materials) {
    std::vector<EnvironmentData> environments;
    for (int e = 0; e < L::kEnvironmentCount; ++e) {
        EnvironmentData data;
        for (const bool decorated : {false, true}) {
            data.listLeftGround.emplace_back(MakeGroundTemplate(materials, e, true, decorated));
            data.listRightGround.emplace_back(MakeGroundTemplate(materials, e, false, decorated));
        }
        data.groundColor = EnvironmentGroundColor(e);
        environments.push_back(std::move(data));
    }
    return environments;
}

SceneObject& MakeLampTemplate(const GameplayMaterials& materials, bool leftSide) {
    SceneObject& lamp = SceneObject::CreateTemplate(leftSide ? "LeftLamp" : "RightLamp");
    const Vector3 poleSize{0.3f, 6.0f, 0.3f};
    const Vector3 poleCenter{0.0f, 3.0f, 0.0f};
    AddBox(lamp, poleSize, poleCenter, materials.lamp);
    lamp.AddComponent<engine::BoxCollider>(poleSize, poleCenter);
    // The arm leans over the road: +x from a left lamp, -x from a right one.
    SceneObject& arm = AddChild(lamp, "Arm", Vector3{leftSide ? 1.0f : -1.0f, 6.0f, 0.0f});
    AddBox(arm, Vector3{2.0f, 0.2f, 0.3f}, Vector3{0.0f}, materials.lamp);
    return lamp;
}

namespace {

SceneObject& MakePickupTemplate(const char* name, const std::shared_ptr<engine::Material>& material, ItemType type) {
    SceneObject& pack = SceneObject::CreateTemplate(name);
    const Vector3 size{1.0f, 1.0f, 1.0f};
    AddBox(pack, size, Vector3{0.0f}, material);
    pack.AddComponent<engine::BoxCollider>(size).SetTrigger(true);
    pack.AddComponent<ItemController>().itemType = type;
    return pack;
}

}  // namespace

SceneObject& MakeMoneyPackTemplate(const GameplayMaterials& materials) {
    return MakePickupTemplate("MoneyPack", materials.moneyPack, ItemType::MoneyPack);
}

SceneObject& MakeHealthPackTemplate(const GameplayMaterials& materials) {
    return MakePickupTemplate("HealthPack", materials.healthPack, ItemType::HealthPack);
}

std::vector<engine::Ref<SceneObject>> MakeTrafficCarTemplates(const GameplayMaterials& materials) {
    std::vector<engine::Ref<SceneObject>> cars;
    int index = 0;
    for (const auto& material : materials.trafficCars) {
        SceneObject& car = SceneObject::CreateTemplate("TrafficCar" + std::to_string(index++));
        // The body stands on the road: the origin is on the road, the shell 0.1 above it, so
        // the car's trigger does not touch the road surface.
        auto& renderer = AddBox(car, Vector3{1.8f, 1.2f, 4.0f}, Vector3{0.0f, 0.7f, 0.0f}, material);
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        car.AddComponent<engine::MeshCollider>(renderer.SharedMesh()).SetTrigger(true);
        car.AddComponent<CarController>();
        cars.emplace_back(car);
    }
    return cars;
}

engine::ParticleSystem& MakeCarBurningParticleTemplate() {
    SceneObject& effect = SceneObject::CreateTemplate("CarBurningParticle");
    auto& fire = effect.AddComponent<engine::ParticleSystem>();
    fire.Main().playOnAwake = false;
    fire.Main().looping = true;
    fire.Main().durationSeconds = 1.0f;
    fire.Main().maxParticles = 60;
    fire.Main().startLifetimeSeconds = engine::ParticleRange::Constant(0.8f);
    fire.Emission().rateOverTimePerSecond = 40.0f;
    return fire;
}

engine::ParticleSystem& MakeMoneyExplodeParticleTemplate() {
    SceneObject& effect = SceneObject::CreateTemplate("MoneyExplodeParticle");
    auto& burst = effect.AddComponent<engine::ParticleSystem>();
    burst.Main().playOnAwake = false;
    burst.Main().looping = false;
    burst.Main().durationSeconds = 0.5f;
    burst.Main().maxParticles = 30;
    burst.Main().startLifetimeSeconds = engine::ParticleRange::Constant(1.0f);
    burst.Emission().rateOverTimePerSecond = 0.0f;
    burst.Emission().bursts.push_back({0.0f, 30});
    return burst;
}

}  // namespace content
