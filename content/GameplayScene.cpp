// The gameplay scene: the registry with its services, the player's car (created before the
// game controller, so that its start step prepares it before the controller's start step can
// set it driving), the game controller with its road builder and traffic spawner, the road's
// first segment, the recycler behind the car with the "Respawn" floor under the road, and the
// main camera. Every object gets its final model, effect style and sound here, through
// assets:: and art::.

#include "content/Characters.h"
#include "content/GameplayLayout.h"
#include "content/GameplayPlayerCar.h"
#include "content/GameplayTemplates.h"
#include "content/GameplayUi.h"
#include "content/SceneBuilders.h"
#include "content/art/EnvironmentLook.h"
#include "content/assets/GameAssets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/services/CoinManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/world/ObjectReseter.h"
#include "game/world/PathController.h"
#include "game/world/RoadBuilder.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vector3;
namespace L = layout;

void AddServices() {
    SceneObject& registry = SceneObject::Create("Services");
    auto& services = registry.AddComponent<VantryGames::ServicesManager>();
    services.scoreManager = registry.AddComponent<VantryGames::ScoreManager>();
    services.coinManager = registry.AddComponent<VantryGames::CoinManager>();
    registry.AddComponent<engine::AudioSource>();
    auto& sounds = registry.AddComponent<VantryGames::SoundManager>();
    assets::FillSoundSlots(sounds);
    services.soundManager = sounds;
    services.characterManager = AddCharacterRoster(registry);
    AddScreenServices(registry, services);
}

// The first segment is the scene's own and gets no ground pieces from the road builder: give
// it the first environment's where the road builder would put them, so the run does not start
// beside a void. The recycler retires them once the car has passed, like any other piece.
void AddGroundBesideFirstSegment(const RoadBuilder& road, const SceneObject& firstSegment) {
    const EnvironmentData& meadow = road.listEnvironmentPrefab.front();
    const float besideX = assets::RoadMesh()->LocalBounds().Size().x * RoadBuilder::kGroundBesideRoadInRoadWidths;
    const Vector3 at = firstSegment.GetTransform().Position();
    const engine::Quaternion straight{1.0f, 0.0f, 0.0f, 0.0f};
    SceneObject::Instantiate(*meadow.listLeftGround.front().Get(), at - Vector3{besideX, 0.0f, 0.0f}, straight).SetActive(true);
    SceneObject::Instantiate(*meadow.listRightGround.back().Get(), at + Vector3{besideX, 0.0f, 0.0f}, straight).SetActive(true);
}

// The controller with the road builder and the traffic spawner on its object; every segment
// (the template, and the first segment made from it) fills itself through that spawner.
RoadBuilder& AddGameController(const std::shared_ptr<engine::Material>& groundMaterial, SceneObject& segmentTemplate,
                               SceneObject& firstSegment) {
    SceneObject& hub = SceneObject::Create("GameManager");
    auto& game = hub.AddComponent<GameManager>();
    auto& road = hub.AddComponent<RoadBuilder>();
    auto& traffic = hub.AddComponent<TrafficSpawner>();
    game.road = road;
    game.traffic = traffic;
    road.pathPrefab = segmentTemplate;
    road.firstPath = firstSegment;
    road.leftLampPrefab = MakeLampTemplate(true);
    road.rightLampPrefab = MakeLampTemplate(false);
    traffic.moneyPackPrefab = MakeMoneyPackTemplate();
    traffic.healthPackPrefab = MakeHealthPackTemplate();
    traffic.carBurningParticlePrefab = MakeCarBurningParticleTemplate();
    traffic.moneyExplodeParticlePrefab = MakeMoneyExplodeParticleTemplate();
    road.groundMaterial = groundMaterial;
    traffic.carPrefabs = MakeTrafficCarTemplates();
    road.listEnvironmentPrefab = MakeEnvironments(groundMaterial);
    for (SceneObject* segment : {&segmentTemplate, &firstSegment}) segment->GetComponent<PathController>()->spawner = traffic;
    AddGroundBesideFirstSegment(road, firstSegment);
    // Keeps the fog and the horizon on the ground's colour as it blends.
    SceneObject::Create("EnvironmentLook").AddComponent<art::EnvironmentLook>().groundMaterial = groundMaterial;
    return road;
}

SceneObject& AddRecycler() {
    SceneObject& recycler = SceneObject::Create("ObjectReseter");
    recycler.GetTransform().SetPosition(Vector3{0.0f, 0.0f, L::kRecyclerStartZ});
    const Vector3 volume{L::kRecyclerWidth, L::kRecyclerHeight, L::kRecyclerDepth};
    recycler.AddComponent<engine::BoxCollider>(volume, Vector3{0.0f, L::kRecyclerHeight * 0.25f, 0.0f}).SetTrigger(true);
    auto& body = recycler.AddComponent<engine::Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    recycler.AddComponent<ObjectReseter>();

    // A floor far under the road that travels with the recycler: what falls off the road
    // touches it, and traffic cars put themselves away on a "Respawn" contact.
    SceneObject& floor = SceneObject::Create("Respawn");
    floor.SetTag("Respawn");
    floor.GetTransform().SetParent(&recycler.GetTransform(), false);
    floor.GetTransform().SetLocalPosition(Vector3{0.0f, -L::kRespawnFloorDepthBelowRoad, 300.0f});
    floor.AddComponent<engine::BoxCollider>(Vector3{400.0f, 2.0f, 700.0f}).SetTrigger(true);
    return recycler;
}

// Higher and a little further back than a chase camera, looking down the road: the car, the
// traffic ahead and the scenery on both sides share a portrait screen. The follow camera keeps
// this distance along the road.
void AddMainCamera() {
    SceneObject& camera = SceneObject::Create("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.GetTransform().SetPosition(Vector3{0.0f, L::kCameraHeight, L::kPlayerStartZ - L::kCameraBehindCar});
    camera.GetTransform().SetEulerAngles(Vector3{L::kCameraPitchDegrees, 0.0f, 0.0f});
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<CameraController>();  // follows the car along the road
}

}  // namespace

void BuildGameplayScene(const std::shared_ptr<engine::Material>& groundMaterial) {
    AddServices();
    MakePlayerCar();  // content/GameplayPlayerCar.cpp
    SceneObject& segmentTemplate = MakeSegmentTemplate();
    SceneObject& firstSegment =
        SceneObject::Instantiate(segmentTemplate, Vector3{0.0f}, engine::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    RoadBuilder& road = AddGameController(groundMaterial, segmentTemplate, firstSegment);
    road.recycler = AddRecycler();
    AddMainCamera();
    BuildGameplayUi();
}

}  // namespace content
