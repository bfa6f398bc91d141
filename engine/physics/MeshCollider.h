#pragma once
// A collider shaped by a shared triangle Mesh (engine/core), in the object's local units.
//
//   auto& shell = car.AddComponent<MeshCollider>(carMesh);
//   shell.SetTrigger(true);
//
// On an object with a rigid body (kinematic included), or when SetConvex(true), the collider is
// the convex hull of the mesh's points, rounded kHullMarginUnits outside them (Bullet's margin);
// a static mesh collider is the exact triangle mesh. Changing the mesh's geometry later is
// noticed at the next physics step.
//
// A box's hull is costly for what it is: a BoxCollider of the box's size plus 2 x
// kHullMarginUnits touches where the hull does, and Bullet tests boxes against boxes directly.

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

class Mesh;

class MeshCollider final : public Collider {
public:
    static constexpr float kHullMarginUnits = 0.04f;  // outside the hull's points, in world units

    explicit MeshCollider(std::shared_ptr<const Mesh> mesh = nullptr);
    MeshCollider(const MeshCollider& other) = default;  // shares the mesh

    const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);  // nullptr: collides with nothing
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);  // false: triangle mesh where no body requires a hull

protected:
    engine::Bounds LocalBounds() const override;
    BuiltShape BuildShape(const Vector3& scale, bool mustBeConvex) const override;
    std::uint64_t GeometryVersion() const override;

private:
    std::shared_ptr<const Mesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
