// The far-distance models: the same things in the same places with fewer triangles, named
// "_distant", worn by the scene's renderers; a model replaced by a file keeps its look at every
// distance. And the face masks that leave out faces nothing can see.

#include <gtest/gtest.h>

#include "content/GameplayLayout.h"
#include "content/art/MeshBuilder.h"
#include "content/assets/AssetOverrides.h"
#include "content/assets/GameAssets.h"
#include "engine/render/MeshRenderer.h"
#include "tests/content/AssetTestFiles.h"
#include "tests/game/GameTestSupport.h"

namespace {

using content::art::Detail;
using content::art::Environment;
using content::art::MeshBuilder;

// Points the assets folder at a path that holds nothing, so the meshes compared are the generated
// ones and not files standing in for them. Each full model is then set beside its distant twin:
// decorations by name, triangle count and bounds, cars by triangle count and the direction of
// their normals.
TEST(DistantModels, KeepTheirPlacesAndLoseTrianglesSmallPartsAndUndersides) {
    content::assets::SetAssetsFolder("/nonexistent-swerve-assets");
    for (int e = 0; e < content::layout::kEnvironmentCount; ++e) {
        for (const bool left : {true, false}) {
            const auto environment = static_cast<Environment>(e);
            const auto full = content::assets::GroundDecorMesh(environment, 0, left);
            const auto distant = content::assets::DistantGroundDecorMesh(environment, 0, left);
            ASSERT_NE(distant, nullptr);
            SCOPED_TRACE(full->Name());
            EXPECT_EQ(distant->Name(), full->Name() + "_distant");
            // Multiplying before dividing keeps the integer rounding small. With the next check it
            // brackets the saving: for a full mesh of 1000 triangles the distant one must have 201
            // to 749, so neither a plain copy nor a nearly empty mesh passes.
            EXPECT_LT(distant->TriangleCount(), full->TriangleCount() * 3 / 4);
            EXPECT_GT(distant->TriangleCount(), full->TriangleCount() / 5);
            // Same scatter, same places: the bounds agree to within what small parts add.
            EXPECT_LT(glm::length(distant->LocalBounds().center - full->LocalBounds().center), 1.0f);
            EXPECT_LT(glm::length(distant->LocalBounds().Size() - full->LocalBounds().Size()), 2.0f);
        }
    }
    for (const auto model : content::art::kTrafficCarModels) {
        const auto full = content::assets::CarMesh(model);
        const auto distant = content::assets::DistantCarMesh(model);
        ASSERT_NE(distant, nullptr);
        EXPECT_LT(distant->TriangleCount(), full->TriangleCount()) << full->Name();
        // A flat underside has a normal of y = -1. The limit of -0.99 catches faces within about 8
        // degrees of straight down and still allows sloping lower panels.
        for (const engine::Vector3& normal : distant->Normals()) EXPECT_GT(normal.y, -0.99f) << "no undersides";
    }
    // The folder setting outlives the test, so it is put back for whatever runs next in the same
    // process.
    content::assets::SetAssetsFolder({});
}

TEST(MeshBuilderFaces, AFaceMaskLeavesOutTheFacesNotAskedForAndDistantDetailDropsTinyParts) {
    struct Case {
        const char* what;
        content::art::BoxFaces faces;
        Detail detail;
        engine::Vector3 size;
        std::size_t triangles;
    };
    using namespace content::art;
    // Each face is two triangles, so six faces give 12, three give 6, and a distant box without
    // its underside gives 5 x 2 = 10. The pebble asks for all faces and still gives 0, because its
    // size alone rules it out at distant detail.
    const Case cases[] = {
        {"a whole box", kAllFaces, Detail::Full, {1, 1, 1}, 12},
        {"paint: its top only", kFaceTop, Detail::Full, {1, 0.01f, 1}, 2},
        {"a kerb: top and long sides", kFaceTop | kFaceLeft | kFaceRight, Detail::Full, {1, 0.1f, 2}, 6},
        {"a distant box: no underside", kAllFaces, Detail::Distant, {1, 1, 1}, 10},
        {"a distant pebble: nothing", kAllFaces, Detail::Distant, {0.2f, 0.2f, 0.2f}, 0},
    };
    for (const Case& c : cases) {
        MeshBuilder builder(c.detail);
        builder.Box(c.size, {0.0f, 0.5f, 0.0f}, engine::Color{}, c.faces);
        const auto mesh = builder.Build("part");
        EXPECT_EQ(mesh->TriangleCount(), c.triangles) << c.what;
        for (const engine::Vector3& normal : mesh->Normals()) {
            // Holds only for the mask that is exactly the top; the kerb's mask also has sides,
            // whose normals point sideways.
            if (c.faces == kFaceTop) {
                EXPECT_GT(normal.y, 0.99f) << c.what << ": a flat top still faces up";
            }
        }
    }
}

class DistantModelsInTheScene : public gametest::GameScenario {};

TEST_F(DistantModelsInTheScene, TrafficCarsAndDecorationsWearTheirDistantModelsButAReplacedModelKeepsItsOwn) {
    const std::filesystem::path assets = folder.File("assets");
    std::filesystem::create_directories(assets);
    // Any readable glTF will do: the bus is replaced by a file, so it has no generated far model.
    tests::WriteTriangleGltf(assets, "car_bus");
    // Set before Open(), so that the scene finds the bus file when it gives its prefabs their
    // models.
    content::assets::SetAssetsFolder(assets);
    Open();
    // Looks at the renderer on the object itself, not on its children, so the object passed in
    // must carry one.
    const auto distantOf = [](const engine::SceneObject* object) {
        return object->GetComponent<engine::MeshRenderer>()->DistantMesh();
    };
    ASSERT_NE(distantOf(Traffic().carPrefabs.at(0).Get()), nullptr);
    EXPECT_EQ(distantOf(Traffic().carPrefabs.at(0).Get())->Name(), "car_saloon_distant");
    EXPECT_EQ(Traffic().carPrefabs.at(0)->GetComponent<engine::MeshRenderer>()->DistantMeshFromUnits(),
              content::assets::kDistantModelsFromUnits);
    // Three vertices show that the triangle file really was loaded as the bus. Without this, the
    // missing distant mesh checked next could have another cause.
    EXPECT_EQ(Traffic().carPrefabs.at(2)->GetComponent<engine::MeshRenderer>()->SharedMesh()->Positions().size(), 3u);
    EXPECT_EQ(distantOf(Traffic().carPrefabs.at(2).Get()), nullptr) << "the replaced bus looks the same at every distance";
    // The decorations hang on a child of the ground piece, so the distant mesh is looked up on
    // "Decor" and not on the piece.
    const engine::SceneObject* piece = Road().listEnvironmentPrefab.at(0).listLeftGround.at(0).Get();
    const engine::Transform* decor = piece->GetTransform().Find("Decor");
    ASSERT_NE(decor, nullptr);
    ASSERT_NE(distantOf(&decor->Owner()), nullptr);
    EXPECT_EQ(distantOf(&decor->Owner())->Name(), "ground_meadow_left_a_distant");
    content::assets::SetAssetsFolder({});
}

}  // namespace
