#pragma once
// The physics subsystem: one Bullet dynamics world per Engine, stepped by the frame loop.
//
//   engine::Engine engine;
//   engine::PhysicsWorld::Of(engine);   // found or created; colliders and bodies do this themselves
//
// Each fixed step (FixedStep, 1/50 s of game time, called by the frame loop):
//   1. colliders and bodies catch up with changes of parent, trigger flag, size, mesh and scale;
//   2. kinematic bodies and standalone colliders take their pose from their Transforms, and a
//      dynamic body whose Transform was set by game code is moved there; drag slows bodies;
//   3. Bullet steps exactly once by the step length (no sub-steps); gravity is -9.81 on y; a
//      trigger pair of a box and a convex shape that lie plainly apart skips the narrow phase
//      (TriggerPairDispatcher.h: same contacts, a fraction of the cost);
//   4. dynamic bodies write their position and rotation to their Transforms;
//   5. pairs that started touching in this step get OnTriggerEnter on every component of both
//      objects, pair by pair in creation order of the colliders.
// A pair reports when at least one of the two colliders is a trigger and at least one of the
// two has a rigid body; it reports again only after it has stopped touching or one of the two
// has left the world (deactivated, disabled or destroyed) and come back.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerContacts.h"

class btBroadphaseInterface;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace engine {

class Collider;
class Rigidbody;

namespace physics_detail {
class PairFilter;
class TriggerPairDispatcher;
}

class PhysicsWorld final : public EngineSubsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, added to it on first use. Add it before the first frame runs if a
    // subsystem hook might create the first collider (hooks walk the subsystem list).
    static PhysicsWorld& Of(Engine& engine);

    void FixedStep(float stepSeconds) override;

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);  // units per second squared; default (0, -9.81, 0)

    std::size_t ColliderCount() const { return colliders_.size(); }  // colliders in the world
    std::size_t BodyCount() const { return bodies_.size(); }
    std::size_t TouchingPairCount() const { return contacts_.TouchingCount(); }  // reporting pairs
    // Trigger pair tests left out because the pair was plainly apart (TriggerPairDispatcher.h),
    // since the world was made; and a switch to run every pair through Bullet's own narrow
    // phase, for tests that compare the two.
    std::uint64_t ApartPairTestsSkipped() const;
    void SetApartPairShortcutForTesting(bool enabled);

private:
    friend class Collider;
    friend class Rigidbody;

    // --- registration, called from the components' OnEnable / OnDisable and setters
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);  // trigger flag or shape changed
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RefreshBodyMotion(Rigidbody& body);  // kinematic flag, mass or gravity changed

    // --- attachment of colliders to Bullet
    Rigidbody* FindBodyInWorld(const Collider& collider) const;
    // The collider's shape was built from its present settings, geometry, scale and convexity.
    static bool BuiltShapeFits(const Collider& collider, const Vector3& scale, bool mustBeConvex);
    bool NeedsRebuild(const Collider& collider, Rigidbody* body) const;
    void Attach(Collider& collider, Rigidbody* body);
    void Detach(Collider& collider);
    void ReattachCollidersOf(Rigidbody& body);
    void RebuildCompound(Rigidbody& body);
    void UpdateMassProperties(Rigidbody& body);
    void AddBodyToBullet(Rigidbody& body);
    void RemoveBodyFromBullet(Rigidbody& body);

    // --- the step
    void CatchUpWithScene();
    void SyncPosesToBullet(float stepSeconds);
    void WriteDynamicPoses();
    void FindTouchingPairs(std::vector<physics_detail::ColliderPair>& touching) const;
    void ReportEnters(const std::vector<physics_detail::ColliderPair>& entered);
    Collider* FindCollider(std::uint64_t sequence) const;

    // An enter about to be delivered, held by weak references while call-backs run.
    struct PendingEnter {
        Ref<Collider> a, b;
        std::uint32_t registrationA, registrationB;
    };

    // Bullet objects, declared in the order of construction (destroyed in reverse).
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<physics_detail::TriggerPairDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<physics_detail::PairFilter> pairFilter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> colliders_;  // registered, by creation sequence
    std::vector<Rigidbody*> bodies_;    // registered, by creation sequence
    // A collider's body can only change when a body joins or leaves or a parent changes: while
    // neither count has moved since the last catch-up, each collider keeps the body it has.
    std::uint64_t bodyRegistrations_ = 0;
    std::uint64_t caughtUpBodyRegistrations_ = 0;
    std::uint64_t caughtUpHierarchyRevision_ = 0;
    bool hasCaughtUp_ = false;
    physics_detail::TriggerContacts contacts_;
    // Scratch lists kept between uses so that steps and pooled objects switching on and off
    // allocate nothing once they have grown; each use takes the list out while it runs, so a
    // nested use gets a list of its own.
    std::vector<Collider*> colliderScratch_;
    std::vector<PendingEnter> pendingScratch_;
};

}  // namespace engine
