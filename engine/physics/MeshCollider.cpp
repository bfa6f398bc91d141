#include "engine/physics/MeshCollider.h"

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/Mesh.h"
#include "engine/physics/PhysicsRuntime.h"

namespace engine {
namespace {
// Above this many points a hull is reduced to its corners; fewer are cheap enough as they are.
constexpr std::size_t kHullPointsWorthOptimizing = 32;
}  // namespace

MeshCollider::MeshCollider(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    if (mesh == mesh_) return;
    mesh_ = std::move(mesh);
    ShapeSettingsChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    ShapeSettingsChanged();
}

engine::Bounds MeshCollider::LocalBounds() const { return mesh_ ? mesh_->LocalBounds() : engine::Bounds{}; }

std::uint64_t MeshCollider::GeometryVersion() const { return mesh_ ? mesh_->Version() : 0; }

Collider::BuiltShape MeshCollider::BuildShape(const Vector3& scale, bool mustBeConvex) const {
    BuiltShape built;
    if (!mesh_ || mesh_->Positions().empty()) return built;
    using physics_detail::ToBullet;

    if (mustBeConvex || convex_) {
        // Bullet meets a moving triangle mesh only with convex shapes, so a collider on a body
        // (kinematic or not) is the hull of its points.
        btAlignedObjectArray<btVector3> points;
        points.reserve(static_cast<int>(mesh_->Positions().size()));
        for (const Vector3& position : mesh_->Positions()) points.push_back(ToBullet(position * scale));
        // A hull of many points is cut to its corners before the shape takes them: the shape
        // keeps the room it was given, and a pooled car has a shape of its own.
        btConvexHullComputer corners;
        const btAlignedObjectArray<btVector3>* kept = &points;
        if (points.size() > static_cast<int>(kHullPointsWorthOptimizing) &&
            corners.compute(&points[0].x(), sizeof(btVector3), points.size(), 0.0f, 0.0f) >= 0 &&
            corners.vertices.size() > 0) {
            kept = &corners.vertices;
        }
        auto hull = std::make_unique<btConvexHullShape>(&(*kept)[0].x(), kept->size(), static_cast<int>(sizeof(btVector3)));
        hull->setMargin(kHullMarginUnits);
        hull->recalcLocalAabb();
        built.shape = std::move(hull);
        return built;
    }

    if (mesh_->TriangleCount() == 0) return built;
    auto triangles = std::make_unique<btTriangleMesh>();
    const auto& positions = mesh_->Positions();
    const auto& indices = mesh_->Indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::size_t count = positions.size();
        if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
        triangles->addTriangle(ToBullet(positions[indices[i]] * scale), ToBullet(positions[indices[i + 1]] * scale),
                               ToBullet(positions[indices[i + 2]] * scale));
    }
    built.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    built.triangles = std::move(triangles);
    return built;
}

}  // namespace engine
