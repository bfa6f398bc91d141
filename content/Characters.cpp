/*
 * Turns a fixed table of cars into the roster that the carousel clones from. AddCharacterRoster
 * walks the table and the list of car models in step, and MakeCharacter builds one child of the
 * registry object per row, which the manager then refers to. The order of the rows is therefore
 * the order in the carousel.
 */
#include "content/Characters.h"

#include <iterator>
#include <memory>

#include "content/art/CarModels.h"
#include "content/assets/GameAssets.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/CharacterInfo.h"

namespace content {
namespace {

using engine::Color;
using engine::Vector3;

struct CarLook {
    const char* name;
    int price;
    bool isFree;
    float widthUnits;   // the body's: the trail anchors sit at its rear corners
    float lengthUnits;
};

// Carousel order, one per player car model (art::kPlayerCarModels); the first is the free car
// every player starts with.
constexpr CarLook kLooks[] = {
    {"Runner", 0, true, 1.8f, 4.0f},     {"Taxi", 300, false, 1.8f, 4.2f},    {"Police", 800, false, 1.85f, 4.3f},
    {"Racer", 1500, false, 1.95f, 4.4f}, {"Pickup", 2500, false, 2.0f, 4.6f}, {"Phantom", 5000, false, 1.9f, 4.5f},
};
// The roster loop reads both arrays with one index, so a shorter model list would be read past its
// end. Only the counts are compared: swapping two rows here without swapping their models gives a
// car another's name and price.
static_assert(std::size(kLooks) == art::kPlayerCarModels.size(), "one look per player car model");

engine::SceneObject& MakeCharacter(const CarLook& look, art::CarModel model, engine::SceneObject& registry) {
    engine::SceneObject& car = engine::SceneObject::Create(look.name);
    // Switched off before the components go on, so none of them is added to an active object.
    car.SetActive(false);
    car.GetTransform().SetParent(&registry.GetTransform(), false);
    auto& renderer = car.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(assets::CarMesh(model));
    renderer.SetSharedMaterial(std::make_shared<engine::Material>(look.name, Color{1, 1, 1, 1}));
    auto& info = car.AddComponent<VantryGames::CharacterInfo>();
    info.characterName = look.name;
    info.characterPrice = look.price;
    info.isFree = look.isFree;
    const float rearZ = -look.lengthUnits * 0.5f;
    for (bool left : {true, false}) {
        engine::SceneObject& anchor = engine::SceneObject::Create(left ? "LeftTrail" : "RightTrail");
        anchor.GetTransform().SetParent(&car.GetTransform(), false);
        // Half the width puts the anchor at the body's side; 0.64 of the half length keeps it
        // short of the rear end. Runner, 1.8 by 4.0, gets x = -0.9 or 0.9 and z = -2.0 x 0.64 =
        // -1.28.
        anchor.GetTransform().SetLocalPosition(Vector3{(left ? -1.0f : 1.0f) * look.widthUnits * 0.5f, 0.05f, rearZ * 0.64f});
        (left ? info.leftTrail : info.rightTrail) = anchor;
    }
    return car;
}

}  // namespace

VantryGames::CharacterManager& AddCharacterRoster(engine::SceneObject& registry) {
    auto& roster = registry.AddComponent<VantryGames::CharacterManager>();
    for (std::size_t i = 0; i < std::size(kLooks); ++i) {
        roster.characters.push_back(MakeCharacter(kLooks[i], art::kPlayerCarModels[i], registry));
    }
    return roster;
}

}  // namespace content
