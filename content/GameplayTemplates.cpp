/*
 * Builds the templates that the gameplay scene is copied from: the road segment, ground pieces,
 * lamps, pickups, traffic cars and two particle effects. The solid ones get their model through
 * AddModel, then a collider and, where they need behaviour, a controller. Road, wall and ground
 * colliders are sized from the layout constants and not from the meshes, so the two must change
 * together, while pickups and cars take their triggers from the model itself. MakeEnvironments
 * groups the ground pieces by environment, along with the colour that goes with them.
 */
#include "content/GameplayTemplates.h"

#include <array>
#include <string>

#include "content/GameplayLayout.h"
#include "content/Meshes.h"
#include "content/art/Effects.h"
#include "content/assets/GameAssets.h"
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

SceneObject& AddChild(SceneObject& parent, const char* name, const Vector3& localPosition) {
    SceneObject& child = SceneObject::Create(name);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    child.GetTransform().SetLocalPosition(localPosition);
    return child;
}

// The renderer is returned so that a caller can adjust it, as the hidden stripe and the distant
// meshes do. Without a material argument the model is drawn with the vertex colour material.
engine::MeshRenderer& AddModel(SceneObject& object, std::shared_ptr<engine::Mesh> mesh,
                               const std::shared_ptr<engine::Material>& material = VertexColourMaterial()) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(std::move(mesh));
    renderer.SetSharedMaterial(material);
    return renderer;
}

}  // namespace

SceneObject& MakeSegmentTemplate() {
    SceneObject& segment = SceneObject::CreateTemplate("Path");
    segment.SetTag("Finish");

    SceneObject& road = AddChild(segment, "Road", Vector3{0.0f});  // child 0: measured by the road builder
    const Vector3 roadSize{L::kRoadWidth, L::kRoadThickness, L::kSegmentLength};
    // The box is centred half its thickness down, at y = -0.1, so it spans -0.2 to 0 and its top
    // is the road's surface.
    const Vector3 roadCenter{0.0f, -L::kRoadThickness * 0.5f, 0.0f};
    AddModel(road, assets::RoadMesh());
    road.AddComponent<engine::BoxCollider>(roadSize, roadCenter);

    // Half the road plus half the wall's 1.0 width: 6 + 0.5 = 6.5. The wall then spans 6 to 7 and
    // its inner face meets the road's edge exactly.
    const float wallX = L::kRoadWidth * 0.5f + 0.5f;
    for (const bool left : {true, false}) {
        SceneObject& wall = AddChild(segment, left ? "LeftWall" : "RightWall", Vector3{left ? -wallX : wallX, 0.0f, 0.0f});
        wall.SetTag(left ? "LeftWall" : "RightWall");
        const Vector3 wallSize{1.0f, L::kWallHeight, L::kSegmentLength};
        const Vector3 wallCenter{0.0f, L::kWallHeight * 0.5f, 0.0f};
        AddModel(wall, assets::WallMesh());
        wall.AddComponent<engine::BoxCollider>(wallSize, wallCenter).SetTrigger(true);
    }

    auto& path = segment.AddComponent<PathController>();
    // Rows are the outer loop, so the six spots are stored rear row first and left to right within
    // a row: index 0 is at x = -4, z = -15 and index 5 at x = 4, z = 15.
    for (const float z : L::kSpotRowZ) {
        for (const float x : L::kLaneX) {
            SceneObject& spot = AddChild(segment, "Spot", Vector3{x, 0.0f, z});
            // True only for the first spot, because the list is filled at the end of the pass.
            // Adding the spot before this test would leave the segment without its measuring mesh.
            if (path.paths.empty()) {
                // Measured, not drawn: the road model carries the lane markings a player sees.
                AddModel(spot, MakeBoxMesh(Vector3{0.2f, 0.02f, L::kSpotStripeLength}, Vector3{0.0f, 0.01f, 0.0f}, "Stripe"))
                    .SetEnabled(false);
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
    // The remainder keeps the index inside the table, so environments past the last start over: 3
    // gives the meadow again and 4 the desert.
    return kColors[static_cast<std::size_t>(environment) % kColors.size()];
}

namespace {

// A ground piece: the environment's slab beside the road with its collider on the root (the
// recycler retires it alone), and its decoration (trees, rocks, drifts) on a "Decor" child.
SceneObject& MakeGroundTemplate(const std::shared_ptr<engine::Material>& groundMaterial, int environment, bool leftSide,
                                int variant) {
    const std::string name = std::string(leftSide ? "LeftGround" : "RightGround") + std::to_string(environment) +
                             (variant == 0 ? "Plain" : "Decorated");
    // Wraps like the colour lookup, so one environment number selects both the meshes and the
    // ground colour. The order of art::Environment has to match the order of that colour table.
    const auto look = static_cast<art::Environment>(environment % L::kEnvironmentCount);
    SceneObject& piece = SceneObject::CreateTemplate(name);
    const Vector3 size{L::kGroundWidth, 0.5f, L::kSegmentLength};
    // The slab is 0.5 thick and centred at -0.25 - 0.2 = -0.45, so it spans -0.7 to -0.2: its top
    // is level with the underside of the road. The decoration's child is lowered by the same 0.2
    // to stand on that top.
    const Vector3 center{0.0f, -0.25f - L::kRoadThickness, 0.0f};
    AddModel(piece, assets::GroundSlabMesh(look), groundMaterial);
    piece.AddComponent<engine::BoxCollider>(size, center);
    SceneObject& decor = AddChild(piece, "Decor", Vector3{0.0f, -L::kRoadThickness, 0.0f});
    AddModel(decor, assets::GroundDecorMesh(look, variant, leftSide))
        .SetDistantMesh(assets::DistantGroundDecorMesh(look, variant, leftSide), assets::kDistantModelsFromUnits);
    return piece;
}

}  // namespace

// Each environment gets a plain and a decorated piece for both sides, in that order, all drawn
// with the one material passed in. The order matters to the scene builder, which takes the front
// left piece and the back right piece of the first environment to flank the opening segment.
std::vector<EnvironmentData> MakeEnvironments(const std::shared_ptr<engine::Material>& groundMaterial) {
    std::vector<EnvironmentData> environments;
    for (int e = 0; e < L::kEnvironmentCount; ++e) {
        EnvironmentData data;
        for (const int variant : {0, 1}) {
            data.listLeftGround.emplace_back(MakeGroundTemplate(groundMaterial, e, true, variant));
            data.listRightGround.emplace_back(MakeGroundTemplate(groundMaterial, e, false, variant));
        }
        data.groundColor = EnvironmentGroundColor(e);
        environments.push_back(std::move(data));
    }
    return environments;
}

SceneObject& MakeLampTemplate(bool leftSide) {
    SceneObject& lamp = SceneObject::CreateTemplate(leftSide ? "LeftLamp" : "RightLamp");
    // The model's arm leans over the road: +x from a left lamp, -x from a right one. Only the
    // pole collides.
    AddModel(lamp, assets::LampMesh(leftSide));
    // A solid box, not a trigger, from y = 0 to 6. Its 0.3 depth enters the sizing of the recycler
    // in the layout, so a thinner pole means checking kRecyclerDepth again.
    lamp.AddComponent<engine::BoxCollider>(Vector3{0.3f, 6.0f, 0.3f}, Vector3{0.0f, 3.0f, 0.0f});
    return lamp;
}

namespace {

// A pickup whose trigger is the model's bounds.
SceneObject& MakePickupTemplate(const char* name, std::shared_ptr<engine::Mesh> model, ItemType type) {
    SceneObject& pack = SceneObject::CreateTemplate(name);
    // Read before the model is moved into the renderer, since the pointer is empty after that. The
    // centre is passed on too, because a model standing on its origin has its bounds centred above
    // it.
    const engine::Bounds bounds = model->LocalBounds();
    AddModel(pack, std::move(model));
    pack.AddComponent<engine::BoxCollider>(bounds.Size(), bounds.center).SetTrigger(true);
    pack.AddComponent<ItemController>().itemType = type;
    return pack;
}

}  // namespace

SceneObject& MakeMoneyPackTemplate() { return MakePickupTemplate("MoneyPack", assets::MoneyPackMesh(), ItemType::MoneyPack); }

SceneObject& MakeHealthPackTemplate() { return MakePickupTemplate("HealthPack", assets::HealthPackMesh(), ItemType::HealthPack); }

// One template per traffic model, in the order of art::kTrafficCarModels and numbered from 0 in
// their names. Each body is kinematic, so forces and gravity do not move it.
std::vector<engine::Ref<SceneObject>> MakeTrafficCarTemplates() {
    std::vector<engine::Ref<SceneObject>> cars;
    int index = 0;
    for (const art::CarModel model : art::kTrafficCarModels) {
        SceneObject& car = SceneObject::CreateTemplate("TrafficCar" + std::to_string(index++));
        // The models stand on the road from their origin, their trigger shells clear of the
        // road surface.
        auto& renderer = AddModel(car, assets::CarMesh(model));
        renderer.SetDistantMesh(assets::DistantCarMesh(model), assets::kDistantModelsFromUnits);
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        // Takes the full mesh that the renderer was given, not the distant one, so the trigger
        // keeps its shape at any range.
        car.AddComponent<engine::MeshCollider>(renderer.SharedMesh()).SetTrigger(true);
        car.AddComponent<CarController>();
        cars.emplace_back(car);
    }
    return cars;
}

// Has the same fire style as the wreck effect on the player's car, but with playOnAwake off: a
// copy stays quiet until something plays it. The style is applied last, so any setting it makes
// overrides the one above it.
engine::ParticleSystem& MakeCarBurningParticleTemplate() {
    SceneObject& effect = SceneObject::CreateTemplate("CarBurningParticle");
    auto& fire = effect.AddComponent<engine::ParticleSystem>();
    fire.Main().playOnAwake = false;
    art::StyleFire(fire);
    return fire;
}

// Returns the particle system and not its object, since that is what the traffic spawner's field
// is given. Like the fire, it has to be played explicitly.
engine::ParticleSystem& MakeMoneyExplodeParticleTemplate() {
    SceneObject& effect = SceneObject::CreateTemplate("MoneyExplodeParticle");
    auto& burst = effect.AddComponent<engine::ParticleSystem>();
    burst.Main().playOnAwake = false;
    art::StyleMoneyBurst(burst);
    return burst;
}

}  // namespace content
