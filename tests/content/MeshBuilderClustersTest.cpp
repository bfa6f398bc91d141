// Clustering in the mesh builder: parts go whole into the cluster of the cell their centre is
// in, with the same triangles as an unclustered build; the roadside decor is clustered so that
// a piece is drawn only where the camera looks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "content/GameplayLayout.h"
#include "content/art/MeshBuilder.h"
#include "content/assets/AssetOverrides.h"
#include "content/assets/GameAssets.h"

namespace {

using content::art::Detail;
using content::art::MeshBuilder;
using engine::Vector3;

// Each triangle's corners, normal and colour, sorted: what a mesh draws, whatever the order.
using TriangleKey = std::tuple<std::array<float, 9>, std::array<float, 3>, std::array<float, 4>>;
std::vector<TriangleKey> TrianglesOf(const engine::Mesh& mesh) {
    std::vector<TriangleKey> triangles;
    const auto& p = mesh.Positions();
    const auto& i = mesh.Indices();
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const Vector3 a = p[i[t]], b = p[i[t + 1]], c = p[i[t + 2]];
        const Vector3 n = mesh.Normals()[i[t]];
        const engine::Color k = mesh.Colors()[i[t]];
        triangles.emplace_back(std::array<float, 9>{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z}, std::array<float, 3>{n.x, n.y, n.z},
                               std::array<float, 4>{k.r, k.g, k.b, k.a});
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

void AddParts(MeshBuilder& builder) {
    builder.Box({1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 1.0f}, engine::Color{1.0f, 0.0f, 0.0f, 1.0f});     // cell (0, 0)
    builder.Box({1.0f, 1.0f, 1.0f}, {15.0f, 0.5f, 1.0f}, engine::Color{0.0f, 1.0f, 0.0f, 1.0f});    // cell (1, 0)
    builder.Cylinder(content::art::Axis::Y, 0.5f, 2.0f, {2.0f, 1.0f, 3.0f}, 6, engine::Color{});   // cell (0, 0) again
    // Across the border between (0, 0) and (1, 0), its centre in (1, 0): it stays whole there.
    builder.Box({4.0f, 1.0f, 1.0f}, {10.5f, 0.5f, 5.0f}, engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    builder.Box({1.0f, 1.0f, 1.0f}, {-3.0f, 0.5f, 25.0f}, engine::Color{0.5f, 0.5f, 0.5f, 1.0f});  // cell (-1, 1)
}

TEST(MeshBuilderClusters, PartsGoWholeIntoTheClusterOfTheirCentresCellWithTheSameTriangles) {
    MeshBuilder plain;
    AddParts(plain);
    MeshBuilder clustered;
    clustered.ClusterBy({10.0f, 20.0f});
    AddParts(clustered);
    const auto plainMesh = plain.Build("parts");
    const auto mesh = clustered.Build("parts");
    EXPECT_TRUE(plainMesh->Clusters().empty());
    EXPECT_EQ(TrianglesOf(*mesh), TrianglesOf(*plainMesh));

    // In cell order: (-1, 1), (0, 0), (1, 0).
    ASSERT_EQ(mesh->Clusters().size(), 3u);
    const std::size_t cylinderTriangles = plainMesh->TriangleCount() - 4 * 12;
    EXPECT_EQ(mesh->Clusters()[0].indexCount, 12u * 3u);
    EXPECT_EQ(mesh->Clusters()[1].indexCount, (12u + cylinderTriangles) * 3u);
    EXPECT_EQ(mesh->Clusters()[2].indexCount, 24u * 3u);
    EXPECT_FLOAT_EQ(mesh->Clusters()[2].bounds.Min().x, 8.5f) << "the box across the border is whole";
    for (const engine::MeshCluster& cluster : mesh->Clusters()) {
        for (std::uint32_t i = cluster.firstIndex; i < cluster.firstIndex + cluster.indexCount; ++i) {
            const Vector3 p = mesh->Positions()[mesh->Indices()[i]];
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, cluster.bounds.Min() - 1e-4f)) &&
                        glm::all(glm::lessThanEqual(p, cluster.bounds.Max() + 1e-4f)))
                << "a corner outside its cluster's bounds";
        }
    }
}

TEST(MeshBuilderClusters, RoadsideDecorIsClusteredWithNoClusterAlongMostOfThePiece) {
    content::assets::SetAssetsFolder("/nonexistent-swerve-assets");
    for (int e = 0; e < content::layout::kEnvironmentCount; ++e) {
        for (const int variant : {0, 1}) {
            for (const bool left : {true, false}) {
                const auto environment = static_cast<content::art::Environment>(e);
                for (const auto& mesh : {content::assets::GroundDecorMesh(environment, variant, left),
                                         content::assets::DistantGroundDecorMesh(environment, variant, left)}) {
                    ASSERT_NE(mesh, nullptr);
                    SCOPED_TRACE(mesh->Name());
                    EXPECT_GE(mesh->Clusters().size(), 8u);
                    // A fence rail the piece's length in one cluster would have it drawn wherever
                    // any of the piece is in view.
                    for (const engine::MeshCluster& cluster : mesh->Clusters()) {
                        EXPECT_LT(cluster.bounds.Size().z, content::layout::kSegmentLength * 0.5f);
                    }
                }
            }
        }
    }
    content::assets::SetAssetsFolder({});
}

}  // namespace
