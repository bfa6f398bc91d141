// A mesh's clusters: accepted only as consecutive whole triangles over the whole index list,
// dropped with new geometry, kept when a render-only mesh lets its CPU copy go.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Mesh.h"

namespace engine {
namespace {

// Two boxes side by side: 72 indices.
Mesh TwoBoxes() {
    const Mesh box = Mesh::MakeBox(Vector3(1.0f));
    // Both lists are copied because the loops below append the second box to them while still
    // reading the first from box.
    std::vector<Vector3> positions = box.Positions();
    std::vector<std::uint32_t> indices = box.Indices();
    // Taken before any vertex is appended, so it is the first box's vertex count. Adding it to the
    // second box's indices makes them point at the shifted copies instead of the first box again.
    const auto offset = static_cast<std::uint32_t>(positions.size());
    for (const Vector3& p : box.Positions()) positions.push_back(p + Vector3(3.0f, 0.0f, 0.0f));
    for (std::uint32_t i : box.Indices()) indices.push_back(i + offset);
    Mesh mesh("Two boxes");
    mesh.SetGeometry(std::move(positions), std::move(indices));
    return mesh;
}

TEST(MeshClusters, OnlyConsecutiveWholeTrianglesOverTheWholeIndexListAreTaken) {
    const Bounds left{Vector3(0.0f), Vector3(0.5f)};
    const Bounds right{Vector3(3.0f, 0.0f, 0.0f), Vector3(0.5f)};
    struct Case {
        const char* what;
        std::vector<MeshCluster> clusters;
        std::size_t kept;
    };
    // Each cluster gives a first index and an index count, and a list is kept whole or not at all.
    // Counts 35 and 37 do add up to 72 but split a triangle; 36 + 39 reaches 75, past the 72
    // indices there are.
    const Case cases[] = {
        {"one per box", {{0, 36, left}, {36, 36, right}}, 2},
        {"one for all", {{0, 72, left}}, 1},
        {"a gap", {{0, 30, left}, {36, 36, right}}, 0},
        {"an overlap", {{0, 36, left}, {30, 42, right}}, 0},
        {"a partial triangle", {{0, 35, left}, {35, 37, right}}, 0},
        {"short of the end", {{0, 36, left}}, 0},
        {"past the end", {{0, 36, left}, {36, 39, right}}, 0},
        {"an empty cluster", {{0, 36, left}, {36, 0, right}, {36, 36, right}}, 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        Mesh mesh = TwoBoxes();
        mesh.SetClusters(c.clusters);
        EXPECT_EQ(mesh.Clusters().size(), c.kept) << c.what;
    }
}

TEST(MeshClusters, NewGeometryDropsThemAndARenderOnlyMeshKeepsThemWithoutItsCpuCopy) {
    Mesh mesh = TwoBoxes();
    mesh.SetRenderOnly(true);
    mesh.SetClusters({{0, 36, Bounds{}}, {36, 36, Bounds{Vector3(3.0f, 0.0f, 0.0f), Vector3(0.5f)}}});
    mesh.ReleaseCpuCopy();
    ASSERT_EQ(mesh.Clusters().size(), 2u);
    EXPECT_EQ(mesh.Clusters()[1].bounds.center, Vector3(3.0f, 0.0f, 0.0f));
    const Mesh box = Mesh::MakeBox(Vector3(1.0f));
    // The new geometry is a single box of 36 indices, so the old second cluster, which starts at
    // index 36, would point past its end.
    mesh.SetGeometry(box.Positions(), box.Indices());
    EXPECT_TRUE(mesh.Clusters().empty());
}

}  // namespace
}  // namespace engine
