// The gameplay scene: the registry with its services, the player's car (created before the
// game controller, so that its start step prepares it before the controller's start step can
// set it driving), the game controller with its templates, the road's first segment, the
// recycler behind the car with the "Respawn" floor under the road, and the main camera.

#include "content/Characters.h"
#include "content/GameplayLayout.h"
#include "content/GameplayPlayerCar.h"
#include "content/GameplayUi.h"
#include "content/GameplayTemplates.h"
#include "content/Meshes.h"
#include "content/SceneBuilders.h"
#include "content/art/GameplayLook.h"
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
#include "game/world/ObjectReseter.h"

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
    // The sound slots are filled by the look pass (art::DressGameplayScene).
    services.soundManager = registry.AddComponent<VantryGames::SoundManager>();
    services.characterManager = AddCharacterRoster(registry);
    AddScreenServices(registry, services);
}

void AddPlayerCar(const GameplayMaterials& materials) { MakePlayerCar(materials); }  // content/GameplayPlayerCar.cpp

void AddGameController(const GameplayMaterials& materials, SceneObject& segmentTemplate, SceneObject& firstSegment) {
    auto& game = SceneObject::Create("GameManager").AddComponent<GameManager>();
    game.pathPrefab = segmentTemplate;
    game.firstPath = firstSegment;
    game.leftLampPrefab = MakeLampTemplate(materials, true);
    game.rightLampPrefab = MakeLampTemplate(materials, false);
    game.moneyPackPrefab = MakeMoneyPackTemplate(materials);
    game.healthPackPrefab = MakeHealthPackTemplate(materials);
    game.carBurningParticlePrefab = MakeCarBurningParticleTemplate();
    game.moneyExplodeParticlePrefab = MakeMoneyExplodeParticleTemplate();
    game.groundMaterial = materials.ground;
    game.carPrefabs = MakeTrafficCarTemplates(materials);
    game.listEnvironmentPrefab = MakeEnvironments(materials);
}

void AddRecycler() {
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
}

void AddMainCamera() {
    SceneObject& camera = SceneObject::Create("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.GetTransform().SetPosition(Vector3{0.0f, 9.0f, L::kPlayerStartZ - 14.0f});
    camera.GetTransform().SetEulerAngles(Vector3{15.0f, 0.0f, 0.0f});
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<CameraController>();  // follows the car along the road
}

}  // namespace

void BuildGameplayScene(const std::shared_ptr<engine::Material>& groundMaterial) {
    const GameplayMaterials materials = GameplayMaterials::Make(groundMaterial);
    AddServices();
    AddPlayerCar(materials);
    SceneObject& segmentTemplate = MakeSegmentTemplate(materials);
    SceneObject& firstSegment =
        SceneObject::Instantiate(segmentTemplate, Vector3{0.0f}, engine::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    AddGameController(materials, segmentTemplate, firstSegment);
    AddRecycler();
    AddMainCamera();
    BuildGameplayUi();
    art::DressGameplayScene();  // models, effects and sounds: content/art/GameplayLook.cpp
}

}  // namespace content
