#pragma once
// Internal to engine/physics: the Bullet objects behind colliders and rigid bodies, and the
// conversions between the runtime's glm types and Bullet's. The public headers keep Bullet out
// of sight; only the physics sources include this file.
//
// How components map onto Bullet:
//   - a Rigidbody is one btRigidBody whose shape is a btCompoundShape holding the shapes of its
//     solid colliders (on its object or below it), each placed relative to the body;
//   - every other collider (a trigger, or a collider without a body) is a btCollisionObject of
//     its own, moved from its Transform before each step.
// Each Bullet object's user pointer is a ProxyOwner naming the collider or body behind it.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

namespace physics_detail {

inline btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBullet(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeBulletTransform(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Creation order shared by colliders and bodies of the current engine (counted per engine, so
// a run's order does not depend on what ran before it): contacts are sorted by it, never by
// address.
std::uint64_t NextCreationSequence();

// What a Bullet object stands for. Exactly one of `collider` (a standalone collider) or
// `body` alone (a rigid body's compound) describes the object; a standalone collider that rides
// on a body has both set.
struct ProxyOwner {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
};

enum class ColliderPlacement : std::uint8_t {
    None,        // registered but not in Bullet (no usable shape, e.g. a mesh collider without mesh)
    Standalone,  // its own btCollisionObject
    BodyPart,    // a child shape of its body's compound
};

struct ColliderRuntime {
    PhysicsWorld* world = nullptr;  // set while registered with a world
    ColliderPlacement placement = ColliderPlacement::None;
    ProxyOwner owner;  // its body is the one the collider is attached to, if any
    // The shape and the standalone object outlive a deactivation, so that a pooled object
    // switching on again reuses them instead of building new ones.
    std::unique_ptr<btTriangleMesh> triangles;  // geometry kept alive for a triangle-mesh shape
    std::unique_ptr<btCollisionShape> shape;    // null when built from nothing usable
    std::unique_ptr<btCollisionObject> object;  // in Bullet's world while Standalone
    // What the shape was built from, to notice changes (valid once hasBuiltShape).
    bool hasBuiltShape = false;
    Vector3 builtScale{1.0f};
    std::uint64_t builtRevision = 0;
    std::uint64_t builtGeometryVersion = 0;
    bool builtConvex = false;
    bool builtTrigger = false;
    // Last pose handed to Bullet: the world pose (Standalone) or the pose within the body (BodyPart).
    Vector3 syncedPosition{0.0f};
    Quaternion syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isFreshInBullet = false;  // Standalone: just added, stays awake for its first step
    std::uint32_t registration = 0;  // counts registrations: a contact found before a
                                     // re-registration is not delivered after it

    Rigidbody* Body() const { return owner.body; }  // the body it is attached to, if any
};

// Kept by a Rigidbody from its first registration on: re-registering renews the Bullet body in
// place and refills the same compound.
struct BodyRuntime {
    PhysicsWorld* world = nullptr;  // set while registered with a world
    ProxyOwner owner;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> parts;  // the compound's children, in the compound's order
    // The pose last written to the Transform by a dynamic body; a different pose found there
    // before a step means game code moved the object, and the body is teleported.
    Vector3 writtenPosition{0.0f};
    Quaternion writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasWritten = false;
    bool isInBullet = false;  // a kinematic body without solid parts stays out of Bullet's world
};

}  // namespace physics_detail
}  // namespace engine
