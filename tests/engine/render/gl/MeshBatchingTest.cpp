// What the mesh pass chooses to draw: distant meshes for far renderers, nothing for renderers
// wholly in the fog, only the clusters of a mesh in view, one batch for materials that look
// alike, and lighting that survives a mirrored or stretched object.

#include "engine/render/Light.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace engine::testing {
namespace {

using MeshBatchingTest = GlTest;

TEST_F(MeshBatchingTest, FarRenderersDrawTheirDistantMeshAndRenderersWhollyInTheFogAreNotDrawn) {
    AddCamera({0.0f, 1.0f, 0.0f});
    FogSettings& fog = renderer->Environment().fog;
    fog.startDistanceUnits = 20.0f;
    fog.endDistanceUnits = 100.0f;
    auto material = std::make_shared<Material>("Box");
    auto distant = std::make_shared<Mesh>(Mesh::MakeBox(Vector3(4.0f), "Distant box"));
    struct Case {
        const char* what;
        float z;             // of a box 4 units wide, so its near face is at z - 2
        float distantFrom;   // < 0: no distant mesh
        bool hideBeyondEnd;
        int drawn;
        int distantDrawn;
    };
    const Case cases[] = {
        {"near, with a distant mesh from 50", 30.0f, 50.0f, true, 1, 0},
        {"its near face past 50", 60.0f, 50.0f, true, 1, 1},
        {"past 50 without a distant mesh", 60.0f, -1.0f, true, 1, 0},
        {"straddling the fog's end", 101.0f, 50.0f, true, 1, 1},
        {"wholly past the fog's end", 103.0f, 50.0f, true, 0, 0},
        {"past the end with hiding off", 103.0f, 50.0f, false, 1, 1},
    };
    for (const Case& c : cases) {
        fog.hideBeyondEnd = c.hideBeyondEnd;
        MeshRenderer& box = AddBox({0.0f, 1.0f, c.z}, BoxMesh(4.0f), material);
        if (c.distantFrom >= 0.0f) box.SetDistantMesh(distant, c.distantFrom);
        RunFrames(1);
        const RenderFrameStats& stats = renderer->LastFrameStats();
        EXPECT_EQ(stats.meshRenderersDrawn, c.drawn) << c.what;
        EXPECT_EQ(stats.distantMeshesDrawn, c.distantDrawn) << c.what;
        SceneObject::Destroy(box.Owner());
    }
}

TEST_F(MeshBatchingTest, AClonedRendererKeepsItsDistantMesh) {
    AddCamera({0.0f, 1.0f, 0.0f});
    auto distant = std::make_shared<Mesh>(Mesh::MakeBox(Vector3(1.0f), "Distant box"));
    MeshRenderer& original = AddBox({0.0f, 1.0f, 40.0f}, BoxMesh(), std::make_shared<Material>("Box"));
    original.SetDistantMesh(distant, 30.0f);
    SceneObject& clone = SceneObject::Instantiate(original.Owner());
    EXPECT_EQ(clone.GetComponent<MeshRenderer>()->DistantMesh(), distant);
    EXPECT_EQ(clone.GetComponent<MeshRenderer>()->DistantMeshFromUnits(), 30.0f);
    RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().distantMeshesDrawn, 2);
}

// Unit boxes at these local centres, one cluster each, in this order.
std::shared_ptr<Mesh> ClusteredBoxes(const std::vector<Vector3>& centres, bool clustered) {
    const Mesh box = Mesh::MakeBox(Vector3(1.0f));
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<MeshCluster> clusters;
    for (const Vector3& centre : centres) {
        const auto first = static_cast<std::uint32_t>(positions.size());
        clusters.push_back({static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(box.Indices().size()),
                            Bounds{centre, Vector3(0.5f)}});
        for (const Vector3& p : box.Positions()) positions.push_back(p + centre);
        normals.insert(normals.end(), box.Normals().begin(), box.Normals().end());
        for (std::uint32_t i : box.Indices()) indices.push_back(first + i);
    }
    auto mesh = std::make_shared<Mesh>("Boxes");
    mesh->SetGeometry(std::move(positions), std::move(indices));
    mesh->SetNormals(std::move(normals));
    if (clustered) mesh->SetClusters(std::move(clusters));
    return mesh;
}

TEST_F(MeshBatchingTest, ClustersOutOfViewAreLeftOutAndNeighboursInViewDrawAsOneRunOfTheWholeMeshsPixels) {
    AddCamera({0.0f, 1.0f, -6.0f});  // looking along +z, about 0.32 units either side per unit ahead
    renderer->Environment().sky.enabled = false;  // the frame's draws are the boxes'
    renderer->Environment().shadows.enabled = false;
    // A, B 20 behind A, C 20 ahead of A, D beside C.
    const std::vector<Vector3> centres{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 20.0f}, {8.0f, 0.0f, 20.0f}};
    const auto clustered = ClusteredBoxes(centres, true);
    const auto whole = ClusteredBoxes(centres, false);
    ASSERT_EQ(clustered->Clusters().size(), 4u);
    auto material = std::make_shared<Material>("Boxes", Color{0.9f, 0.3f, 0.2f, 1.0f});
    struct Case {
        const char* what;
        Vector3 at;
        int drawCalls;
        int triangles;
        int culled;
    };
    const Case cases[] = {
        {"all four ahead", {-4.0f, 1.0f, 30.0f}, 1, 48, 0},
        {"B behind the camera, between A and C", {0.0f, 1.0f, 4.0f}, 2, 36, 1},
        {"A and B out of view: C and D, the last run", {-8.0f, 1.0f, 4.0f}, 1, 24, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer& boxes = AddBox(c.at, whole, material);
        RunFrames(1);
        const std::vector<std::uint8_t> wholePixels = grabber->pixels;
        boxes.SetSharedMesh(clustered);
        RunFrames(1);
        const RenderFrameStats& stats = renderer->LastFrameStats();
        EXPECT_EQ(stats.meshClustersCulled, c.culled);
        EXPECT_EQ(stats.drawCalls, c.drawCalls);
        EXPECT_EQ(stats.triangles, c.triangles);
        EXPECT_EQ(grabber->CountDifferent(wholePixels, 0), 0) << "the clusters left out were not on screen";
        SceneObject::Destroy(boxes.Owner());
    }
    // Two renderers that see the same clusters share one instanced draw.
    AddBox({-4.0f, 1.0f, 30.0f}, clustered, material);
    AddBox({-3.0f, 1.5f, 30.0f}, clustered, material);
    RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().meshBatches, 1);
}

TEST_F(MeshBatchingTest, OwnMaterialsThatLookAlikeShareABatchUntilOneChangesColour) {
    AddCamera({0.0f, 3.0f, -12.0f});
    auto mesh = BoxMesh();
    auto shared = std::make_shared<Material>("Car", Color{0.8f, 0.8f, 0.8f, 1.0f});
    std::vector<MeshRenderer*> cars;
    for (int i = 0; i < 4; ++i) {
        MeshRenderer& car = AddBox({static_cast<float>(i) * 1.5f - 2.0f, 1.0f, 0.0f}, mesh, shared);
        car.GetMaterial();  // each its own instance, as pooled cars have for their flashes
        cars.push_back(&car);
    }
    RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().meshRenderersDrawn, 4);
    EXPECT_EQ(renderer->LastFrameStats().meshBatches, 1);

    cars[1]->GetMaterial().SetColor(Color{1.0f, 0.2f, 0.1f, 1.0f});
    RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().meshBatches, 2);
    // The flashing car shows its own colour, the others theirs.
    std::vector<std::uint8_t> flashing = grabber->pixels;
    cars[1]->GetMaterial().SetColor(shared->GetColor());
    RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().meshBatches, 1);
    EXPECT_GT(grabber->CountDifferent(flashing, 20), 100);
}

TEST_F(MeshBatchingTest, MirroredAndStretchedObjectsAreLitLikeTheirPlainTwin) {
    AddCamera({0.0f, 5.0f, -1.0f}).GetTransform().SetEulerAngles({75.0f, 0.0f, 0.0f});  // the top at the centre
    renderer->Environment().sky.enabled = false;
    renderer->Environment().fog.enabled = false;
    SceneObject& sun = SceneObject::Create("Sun");
    sun.GetTransform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun.AddComponent<Light>();
    auto material = std::make_shared<Material>("Grey", Color{0.7f, 0.7f, 0.7f, 1.0f});
    MeshRenderer& box = AddBox({0.0f, 1.0f, 0.0f}, BoxMesh(), material);
    RunFrames(1);
    const std::vector<std::uint8_t> plain = grabber->pixels;
    // A box mirrored in x is the same box; one stretched in y keeps its top facing up.
    box.GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    RunFrames(1);
    EXPECT_LT(grabber->CountDifferent(plain, 3), 50) << "a mirrored box is shaded like the plain one";
    box.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    RunFrames(1);
    const Rgba plainTop = grabber->Centre();
    box.GetTransform().SetLocalScale({1.0f, 0.25f, 1.0f});
    box.GetTransform().SetPosition({0.0f, 1.375f, 0.0f});  // the same top face, squashed below
    RunFrames(1);
    const Rgba squashedTop = grabber->Centre();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(squashedTop[c], plainTop[c], 3) << Describe(plainTop) << " vs " << Describe(squashedTop);
}

}  // namespace
}  // namespace engine::testing
