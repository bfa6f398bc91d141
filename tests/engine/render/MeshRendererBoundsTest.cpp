/*
 * Checks that MeshRenderer::WorldBounds encloses the mesh in a world-aligned box, given as centre
 * and half sizes, after the object's scale, rotation and position are applied. A table covers
 * single objects, a second test adds a scaled parent that later moves, and the last covers a
 * renderer without a mesh.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// The tolerance absorbs rounding from the rotations; `what` names the failing case in the output.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Extents are half sizes, so the unrotated 2 x 4 x 6 box has {1, 2, 3}.
struct BoundsCase {
    const char* name;
    Vector3 position;
    Vector3 eulerDegrees;
    Vector3 scale;
    Vector3 expectedCenter;
    Vector3 expectedExtents;
};

TEST(MeshRendererBoundsTest, WorldBoundsFollowTheObjectsPositionRotationAndScale) {
    Engine engine;
    // A 2 x 4 x 6 box whose centre sits 1 unit up in its own space.
    auto mesh = std::make_shared<Mesh>(Mesh::MakeBox({2.0f, 4.0f, 6.0f}));
    // The box is lifted off its origin so that rotation and scale must act on the centre too; a
    // centred box would hide a mistake there. Vertices are edited in a copy and handed back with
    // the same indices.
    std::vector<Vector3> raised = mesh->Positions();
    for (Vector3& p : raised) p.y += 1.0f;
    mesh->SetGeometry(raised, mesh->Indices());

    // Worked example, rolled 90: the centre (0, 1, 0) turns about z to (-1, 0, 0), and the x and y
    // half sizes swap from 1, 2 to 2, 1.
    const BoundsCase cases[] = {
        {"in place", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 2, 3}},
        {"moved", {10, -2, 5}, {0, 0, 0}, {1, 1, 1}, {10, -1, 5}, {1, 2, 3}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 0.5f, 1}, {0, 0.5f, 0}, {2, 1, 3}},
        {"yawed 90", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 1, 0}, {3, 2, 1}},
        {"rolled 90", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {-1, 0, 0}, {2, 1, 3}},
        // 45 degrees about y: the 2 x 6 footprint's corners reach (1 + 3) / sqrt(2) on x and z.
        {"yawed 45, moved", {3, 0, 0}, {0, 45, 0}, {1, 1, 1}, {3, 1, 0}, {2.8284271f, 2, 2.8284271f}},
    };
    for (const BoundsCase& c : cases) {
        auto& renderer = SceneObject::Create(c.name).AddComponent<MeshRenderer>();
        renderer.SetSharedMesh(mesh);
        Transform& transform = renderer.GetTransform();
        transform.SetPosition(c.position);
        transform.SetEulerAngles(c.eulerDegrees);
        transform.SetLocalScale(c.scale);
        // Read with no frame in between, so the bounds must reflect the transform as just set.
        const Bounds bounds = renderer.WorldBounds();
        ExpectNear(bounds.center, c.expectedCenter, c.name);
        ExpectNear(bounds.extents, c.expectedExtents, c.name);
    }
}

TEST(MeshRendererBoundsTest, WorldBoundsOfAChildIncludeItsParentsPlacementAndFollowLaterMoves) {
    Engine engine;
    HeadlessDriver driver(engine);
    SceneObject& car = SceneObject::Create("Car");
    car.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& body = SceneObject::Create("Body");
    body.GetTransform().SetParent(&car.GetTransform(), false);
    // Set after parenting, so it is an offset in the car's space: 1 unit up times the car's scale
    // of 2 puts the centre at y = 2.
    body.GetTransform().SetLocalPosition({0, 1, 0});
    auto& renderer = body.AddComponent<MeshRenderer>();
    renderer.SetSharedMesh(std::make_shared<Mesh>(Mesh::MakeBox({1, 1, 1})));

    ExpectNear(renderer.WorldBounds().center, {0, 2, 0}, "child offset is scaled by the parent");
    ExpectNear(renderer.WorldBounds().extents, {1, 1, 1}, "child extents are scaled by the parent");

    // Only the parent moves here. The bounds have already been read once, so a value kept from
    // that reading would fail.
    car.GetTransform().SetPosition({0, 0, 50});
    driver.RunFrames(1);
    ExpectNear(renderer.WorldBounds().center, {0, 2, 50}, "after the parent moved");
}

TEST(MeshRendererBoundsTest, ARendererWithoutAMeshHasEmptyBoundsAtItsPosition) {
    Engine engine;
    auto& renderer = SceneObject::Create("Empty").AddComponent<MeshRenderer>();
    renderer.GetTransform().SetPosition({4, 5, 6});
    ExpectNear(renderer.WorldBounds().center, {4, 5, 6}, "centre");
    ExpectNear(renderer.WorldBounds().extents, {0, 0, 0}, "extents");
}

}  // namespace
}  // namespace engine
