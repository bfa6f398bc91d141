#pragma once
// The shape of an object for physics and trigger contacts. Use a concrete kind, BoxCollider or
// MeshCollider; this base holds what they share:
//
//   auto& box = object.AddComponent<BoxCollider>();
//   box.SetSize({2, 1, 4});
//   box.SetTrigger(true);          // reports OnTriggerEnter, pushes nothing
//
// A collider takes part in physics while its object is active and it is enabled. It belongs to
// the nearest Rigidbody on its object or a parent (Rigidbody()); without one it is static.
// The object's lossy scale applies to the shape. Trigger-enter rule: a touching pair reports
// when at least one of the two is a trigger and at least one of them has a rigid body.

#include <cstdint>
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"

class btCollisionShape;
class btTriangleMesh;

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderRuntime;
}

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool isTrigger);  // takes effect at once, also inside a contact call-back

    // The world-space box around the collider, from its Transform (scale included).
    engine::Bounds Bounds() const;
    // The enabled body on this object or the nearest parent that has one, or nullptr.
    engine::Rigidbody* Rigidbody() const;

    // Creation order of physics components; contacts are reported in this order.
    std::uint64_t CreationSequence() const { return creationSequence_; }

protected:
    Collider();
    Collider(const Collider& other);  // copies settings; Bullet objects are made per instance

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape's box in the object's local units (before scale).
    virtual engine::Bounds LocalBounds() const = 0;
    // A new shape at `scale`, centred on the object's origin (the offset is LocalCenter()).
    // `mustBeConvex` when the collider rides on a body. nullptr: nothing to collide with.
    struct BuiltShape {
        std::unique_ptr<btTriangleMesh> triangles;  // owned geometry of a triangle-mesh shape
        std::unique_ptr<btCollisionShape> shape;    // declared last: goes before its geometry
    };
    virtual BuiltShape BuildShape(const Vector3& scale, bool mustBeConvex) const = 0;
    virtual Vector3 LocalCenter() const { return Vector3{0.0f}; }  // in local units
    virtual std::uint64_t GeometryVersion() const { return 0; }     // changes with shared geometry
    void ShapeSettingsChanged();  // a subclass changed size, centre or mesh

private:
    friend class PhysicsWorld;

    std::unique_ptr<physics_detail::ColliderRuntime> runtime_;  // while registered; never copied
    std::uint64_t creationSequence_;
    std::uint64_t shapeRevision_ = 1;
    bool isTrigger_ = false;
};

}  // namespace engine
