// The car dresses as the roster's chosen character before the first frame; a stored index
// outside the roster picks the nearest character instead of reading past the list.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "game/services/CharacterInfo.h"
#include "game/services/CharacterManager.h"
#include "tests/game/VehicleTestRig.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Builds a three-character roster while a VehicleRig is being set up, stores a selected index,
// then compares the car's mesh, material, collider mesh and trail anchors with the character
// expected for that index. AddRoster returns one Look per character in roster order, so a Look's
// position is also the character's index. Roster and index are written inside the rig's setup
// callback because the checks run straight after construction, with no frame in between. The last
// test builds the rig without a callback and expects the mesh to stay the rig's own.
struct Look {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    Vector3 leftTrail;
};

// Three characters, each with its own mesh, material and trail anchors.
std::vector<Look> AddRoster(vehicletest::VehicleRig& rig) {
    auto& roster = VantryGames::ServicesManager::Instance()->Owner().AddComponent<VantryGames::CharacterManager>();
    VantryGames::ServicesManager::Instance()->characterManager = roster;
    std::vector<Look> looks;
    for (int i = 0; i < 3; ++i) {
        SceneObject& character = SceneObject::CreateTemplate("Character" + std::to_string(i));
        // The loop index makes the looks differ: character 2 gets a box 3 wide, red 0.2 and a left
        // anchor at x -2.5, so dressing as the wrong character fails the checks.
        Look look{std::make_shared<engine::Mesh>(engine::Mesh::MakeBox({1.0f + i, 1.0f, 4.0f})),
                  std::make_shared<engine::Material>("Skin" + std::to_string(i), engine::Color{0.1f * i, 0.5f, 0.5f, 1.0f}),
                  Vector3{-0.5f - i, 0.2f, -1.5f}};
        auto& renderer = character.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMesh(look.mesh);
        renderer.SetSharedMaterial(look.material);
        auto& info = character.AddComponent<VantryGames::CharacterInfo>();
        for (const bool left : {true, false}) {
            SceneObject& anchor = SceneObject::Create(left ? "LeftTrail" : "RightTrail");
            anchor.GetTransform().SetParent(&character.GetTransform(), false);
            // The right anchor negates all three axes, not just x: for character 1 the left is
            // (-1.5, 0.2, -1.5) and the right is (1.5, -0.2, 1.5).
            anchor.GetTransform().SetLocalPosition(left ? look.leftTrail : -look.leftTrail);
            (left ? info.leftTrail : info.rightTrail) = anchor;
        }
        roster.characters.emplace_back(character);
        looks.push_back(look);
    }
    (void)rig;
    return looks;
}

class PlayerPreparation : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PlayerPreparation, TheCarDressesAsTheSelectedCharacterWithTheIndexClampedIntoTheRoster) {
    const auto [storedIndex, dressedAs] = GetParam();
    std::vector<Look> looks;
    vehicletest::VehicleRig rig(1.0 / 60.0, [&](vehicletest::VehicleRig& r) {
        looks = AddRoster(r);
        engine::PlayerStore().SetInt(VantryGames::CharacterManager::Selected_Character_Key, storedIndex);
    });
    const Look& look = looks[static_cast<std::size_t>(dressedAs)];
    EXPECT_EQ(rig.player->PlayerState(), PlayerState::Prepare);
    EXPECT_EQ(rig.carRenderer->SharedMesh(), look.mesh);
    EXPECT_EQ(rig.carRenderer->SharedMaterial(), look.material);
    EXPECT_EQ(rig.carCollider->SharedMesh(), look.mesh);
    EXPECT_EQ(rig.leftAnchor->GetTransform().LocalPosition(), look.leftTrail);
    EXPECT_EQ(rig.rightAnchor->GetTransform().LocalPosition(), -look.leftTrail);
    // The car flashes on its own copy: the character's shared material keeps its colour.
    rig.Play();
    rig.driver.RunSeconds(1.0);
    rig.player->TakeDamage(100.0f);
    // The expected red repeats the expression AddRoster used, so an exact float comparison works.
    EXPECT_EQ(look.material->GetColor(), (engine::Color{0.1f * dressedAs, 0.5f, 0.5f, 1.0f}));
}

// Each pair holds the stored index, then the character expected: 7 is past the last index 2 and
// gives 2, while -4 is below 0 and gives 0.
INSTANTIATE_TEST_SUITE_P(StoredIndices, PlayerPreparation,
                         ::testing::Values(std::pair{1, 1}, std::pair{0, 0}, std::pair{7, 2}, std::pair{-4, 0}));

TEST(PlayerPreparationWithoutRoster, TheCarKeepsTheLookTheSceneGaveIt) {
    vehicletest::VehicleRig rig;
    EXPECT_EQ(rig.carRenderer->SharedMesh(), rig.carMesh);
    EXPECT_EQ(rig.player->PlayerState(), PlayerState::Prepare);
    EXPECT_EQ(rig.player->CurrentHealth(), 30.0f);
}

}  // namespace
