#include "content/art/GameplayLook.h"

#include <memory>
#include <string>

#include "content/GameplayLayout.h"
#include "content/art/Effects.h"
#include "content/art/EnvironmentLook.h"
#include "content/assets/GameAssets.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/screens/CharacterManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace content::art {
namespace {

using engine::SceneObject;
using engine::Vector3;

// The models carry their colours in their vertices: one white material draws them all (and
// lets the game's flashes and burns tint them as a whole).
std::shared_ptr<engine::Material> VertexColourMaterial() {
    static const auto material = std::make_shared<engine::Material>("VertexColours", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    return material;
}

engine::MeshRenderer* SetModel(SceneObject* object, std::shared_ptr<engine::Mesh> mesh,
                               const std::shared_ptr<engine::Material>& material) {
    if (object == nullptr) return nullptr;
    auto* renderer = object->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) renderer = &object->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMesh(std::move(mesh));
    if (material != nullptr) renderer->SetSharedMaterial(material);
    return renderer;
}

SceneObject* Child(SceneObject& parent, const char* name) {
    engine::Transform* child = parent.GetTransform().Find(name);
    return child != nullptr ? &child->Owner() : nullptr;
}

// A box trigger or solid fitted to the model it belongs to.
void FitBoxCollider(SceneObject& object, const engine::Mesh& mesh) {
    if (auto* box = object.GetComponent<engine::BoxCollider>()) {
        box->SetSize(mesh.LocalBounds().Size());
        box->SetCenter(mesh.LocalBounds().center);
    }
}

void DressSegment(SceneObject& segment) {
    SetModel(Child(segment, "Road"), assets::RoadMesh(), VertexColourMaterial());
    for (const char* wall : {"LeftWall", "RightWall"}) SetModel(Child(segment, wall), assets::WallMesh(), VertexColourMaterial());
    // The first spot's mesh tells the segment how far from a spot cars may stand; the road's
    // own markings are what a player should see.
    for (std::size_t i = 0; i < segment.GetTransform().ChildCount(); ++i) {
        SceneObject& child = segment.GetTransform().GetChild(i).Owner();
        if (child.Name() != "Spot") continue;
        if (auto* marker = child.GetComponent<engine::MeshRenderer>()) marker->SetEnabled(false);
    }
}

void DressGround(SceneObject& piece, Environment environment, int variant, bool leftSide) {
    // The slab keeps the shared ground material: its colour is the environment's, blended.
    if (auto* slab = piece.GetComponent<engine::MeshRenderer>()) slab->SetSharedMesh(assets::GroundSlabMesh(environment));
    SceneObject* decor = Child(piece, "Decor");
    if (decor == nullptr) {
        decor = &SceneObject::Create("Decor");
        decor->GetTransform().SetParent(&piece.GetTransform(), false);
    }
    decor->GetTransform().SetLocalPosition(Vector3{0.0f, -layout::kRoadThickness, 0.0f});
    engine::MeshRenderer* renderer = SetModel(decor, assets::GroundDecorMesh(environment, variant, leftSide), VertexColourMaterial());
    renderer->SetDistantMesh(assets::DistantGroundDecorMesh(environment, variant, leftSide), assets::kDistantModelsFromUnits);
}

void DressTemplates(GameManager& game) {
    if (SceneObject* segment = game.pathPrefab.Get()) DressSegment(*segment);
    if (SceneObject* first = game.firstPath.Get()) DressSegment(*first);
    for (const bool left : {true, false}) {
        SceneObject* lamp = (left ? game.leftLampPrefab : game.rightLampPrefab).Get();
        if (lamp == nullptr) continue;
        SetModel(lamp, assets::LampMesh(left), VertexColourMaterial());
        if (SceneObject* arm = Child(*lamp, "Arm")) {
            if (auto* renderer = arm->GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);  // in the model
        }
    }
    if (SceneObject* money = game.moneyPackPrefab.Get()) {
        FitBoxCollider(*money, *SetModel(money, assets::MoneyPackMesh(), VertexColourMaterial())->SharedMesh());
    }
    if (SceneObject* health = game.healthPackPrefab.Get()) {
        FitBoxCollider(*health, *SetModel(health, assets::HealthPackMesh(), VertexColourMaterial())->SharedMesh());
    }
    for (std::size_t i = 0; i < game.carPrefabs.size(); ++i) {
        SceneObject* car = game.carPrefabs[i].Get();
        if (car == nullptr) continue;
        const auto model = kTrafficCarModels[i % kTrafficCarModels.size()];
        engine::MeshRenderer* renderer = SetModel(car, assets::CarMesh(model), VertexColourMaterial());
        renderer->SetDistantMesh(assets::DistantCarMesh(model), assets::kDistantModelsFromUnits);
        if (auto* shell = car->GetComponent<engine::MeshCollider>()) shell->SetSharedMesh(renderer->SharedMesh());
    }
    for (std::size_t e = 0; e < game.listEnvironmentPrefab.size(); ++e) {
        const auto environment = static_cast<Environment>(e % layout::kEnvironmentCount);
        EnvironmentData& data = game.listEnvironmentPrefab[e];
        for (std::size_t v = 0; v < data.listLeftGround.size(); ++v) {
            if (SceneObject* piece = data.listLeftGround[v].Get()) DressGround(*piece, environment, static_cast<int>(v % 2), true);
        }
        for (std::size_t v = 0; v < data.listRightGround.size(); ++v) {
            if (SceneObject* piece = data.listRightGround[v].Get()) DressGround(*piece, environment, static_cast<int>(v % 2), false);
        }
    }
    if (engine::ParticleSystem* fire = game.carBurningParticlePrefab.Get()) StyleFire(*fire);
    if (engine::ParticleSystem* burst = game.moneyExplodeParticlePrefab.Get()) StyleMoneyBurst(*burst);
}

engine::ParticleSystem* EffectOf(const engine::Ref<SceneObject>& effect) {
    SceneObject* object = effect.Get();
    return object != nullptr ? object->GetComponent<engine::ParticleSystem>() : nullptr;
}

void DressPlayerCar(PlayerController& player) {
    SceneObject& car = player.Owner();
    engine::MeshRenderer* renderer = SetModel(&car, assets::CarMesh(CarModel::Hatchback), VertexColourMaterial());
    if (auto* shell = car.GetComponent<engine::MeshCollider>()) shell->SetSharedMesh(renderer->SharedMesh());
    // Emitters send their particles along +z: the healing effects turn theirs upwards.
    if (engine::ParticleSystem* stars = EffectOf(player.starEffect)) {
        StyleHealingStars(*stars);
        stars->GetTransform().SetLocalEulerAngles(Vector3{270.0f, 0.0f, 0.0f});
    }
    if (engine::ParticleSystem* aura = EffectOf(player.auraEffect)) {
        StyleHealingAura(*aura);
        aura->GetTransform().SetLocalEulerAngles(Vector3{270.0f, 0.0f, 0.0f});
    }
    if (engine::ParticleSystem* fire = EffectOf(player.carBurningEffect)) StyleFire(*fire);
    if (SceneObject* trail = player.trailPrefab.Get()) {
        if (auto* ribbon = trail->GetComponent<engine::TrailRenderer>()) StyleSkidTrail(*ribbon);
    }
}

void DressRoster(VantryGames::CharacterManager& roster) {
    for (std::size_t i = 0; i < roster.characters.size() && i < kPlayerCarModels.size(); ++i) {
        SceneObject* character = roster.characters[i].Get();
        if (character == nullptr) continue;
        if (auto* renderer = character->GetComponent<engine::MeshRenderer>()) renderer->SetSharedMesh(assets::CarMesh(kPlayerCarModels[i]));
    }
}

// The first segment is the scene's own and gets no ground pieces from the road builder: give
// it the first environment's, so the run does not start beside a void. The recycler retires
// them once the car has passed, like any other piece.
void AddGroundBesideFirstSegment(GameManager& game) {
    SceneObject* first = game.firstPath.Get();
    if (first == nullptr || game.listEnvironmentPrefab.empty()) return;
    const EnvironmentData& meadow = game.listEnvironmentPrefab.front();
    const float besideX = layout::kRoadWidth * 2.5f;  // where the road builder puts them
    const Vector3 at = first->GetTransform().Position();
    const engine::Quaternion straight{1.0f, 0.0f, 0.0f, 0.0f};
    if (!meadow.listLeftGround.empty() && meadow.listLeftGround.front().Get() != nullptr) {
        SceneObject::Instantiate(*meadow.listLeftGround.front().Get(), at - Vector3{besideX, 0.0f, 0.0f}, straight).SetActive(true);
    }
    if (!meadow.listRightGround.empty() && meadow.listRightGround.back().Get() != nullptr) {
        SceneObject::Instantiate(*meadow.listRightGround.back().Get(), at + Vector3{besideX, 0.0f, 0.0f}, straight).SetActive(true);
    }
}

// Higher and a little further back than a chase camera, looking down the road: the car, the
// traffic ahead and the scenery on both sides share a portrait screen. The follow camera keeps
// this distance along the road.
void PlaceMainCamera() {
    SceneObject* camera = SceneObject::FindWithTag(engine::Camera::kMainCameraTag);
    if (camera == nullptr) return;
    camera->GetTransform().SetPosition(Vector3{0.0f, 11.0f, layout::kPlayerStartZ - layout::kCameraBehindCar});
    camera->GetTransform().SetEulerAngles(Vector3{21.0f, 0.0f, 0.0f});
}

}  // namespace

void DressGameplayScene() {
    PlaceMainCamera();
    SceneObject* gameObject = SceneObject::Find("GameManager");
    GameManager* game = gameObject != nullptr ? gameObject->GetComponent<GameManager>() : nullptr;
    if (game != nullptr) {
        DressTemplates(*game);
        AddGroundBesideFirstSegment(*game);
        auto& look = SceneObject::Create("EnvironmentLook").AddComponent<EnvironmentLook>();
        look.groundMaterial = game->groundMaterial;
    }
    SceneObject* carObject = SceneObject::Find("PlayerCar");
    if (PlayerController* player = carObject != nullptr ? carObject->GetComponent<PlayerController>() : nullptr) {
        DressPlayerCar(*player);
    }
    // The registry's Awake has not run yet while the scene is being built: find it by name.
    // (On a later load this may be the registry that survived; both hold the same clips.)
    SceneObject* registry = SceneObject::Find("Services");
    if (const auto* services = registry != nullptr ? registry->GetComponent<VantryGames::ServicesManager>() : nullptr) {
        if (VantryGames::SoundManager* sounds = services->SoundManager()) assets::FillSoundSlots(*sounds);
        if (VantryGames::CharacterManager* roster = services->CharacterManager()) DressRoster(*roster);
    }
}

}  // namespace content::art
