// The physics world. Sections (search for "// ---"):
//   set-up          Bullet objects, the pair filter
//   registration    colliders and bodies joining and leaving
//   attachment      building a collider's Bullet shape and placing it alone or in its body
//   the step        catch-up, pose sync, Bullet's step, write-back, trigger enters
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRuntime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerPairDispatcher.h"

namespace engine {

using physics_detail::BodyRuntime;
using physics_detail::ColliderPair;
using physics_detail::ColliderPlacement;
using physics_detail::ColliderRuntime;
using physics_detail::FromBullet;
using physics_detail::IsFinite;
using physics_detail::MakeBulletTransform;
using physics_detail::ProxyOwner;
using physics_detail::ToBullet;

namespace physics_detail {

namespace {
struct CreationCounter {
    std::uint64_t last = 0;
};
}  // namespace

std::uint64_t NextCreationSequence() { return ++Engine::Current().State<CreationCounter>().last; }

// Decides which Bullet objects are paired at all. The group/mask test it replaces would keep a
// kinematic body away from static colliders; here two objects meet when the pair can matter:
// a trigger with something that has a body (an enter to report), or a solid collider with a
// dynamic body (a push). Never two static colliders, two parts of one body, or solid against
// solid with no dynamic body among them (kinematic cars on static road pieces: nothing moves
// and nothing reports, so Bullet need not compute their contacts each step).
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const ProxyOwner* a = OwnerOf(proxy0);
        const ProxyOwner* b = OwnerOf(proxy1);
        if (a == nullptr || b == nullptr) return false;
        if (a->body == nullptr && b->body == nullptr) return false;
        if (IsEmptyCompound(*a) || IsEmptyCompound(*b)) return false;  // nothing there to touch
        if (a->body == b->body) return false;
        return IsTrigger(*a) || IsTrigger(*b) || IsDynamicBody(*a) || IsDynamicBody(*b);
    }

private:
    static bool IsEmptyCompound(const ProxyOwner& owner);
    // A standalone collider (the only kind a trigger can be) names itself; a body's compound holds
    // its solid parts. Both flags rebuild the Bullet objects when they change, so pairs are
    // decided again.
    static bool IsTrigger(const ProxyOwner& owner) { return owner.collider != nullptr && owner.collider->IsTrigger(); }
    static bool IsDynamicBody(const ProxyOwner& owner) {
        return owner.collider == nullptr && owner.body != nullptr && !owner.body->IsKinematic();
    }
    static const ProxyOwner* OwnerOf(const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object ? static_cast<const ProxyOwner*>(object->getUserPointer()) : nullptr;
    }
};

bool PairFilter::IsEmptyCompound(const ProxyOwner& owner) {
    return owner.collider == nullptr && owner.body != nullptr && owner.body->runtime_ &&
           owner.body->runtime_->parts.empty();
}

}  // namespace physics_detail

namespace {

constexpr std::size_t kPartsReserved = 4;
constexpr std::size_t kCollidersReserved = 1024;
constexpr std::size_t kBodiesReserved = 256;
constexpr std::size_t kTouchingPairsReserved = 256;

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    friend bool operator==(const Pose&, const Pose&) = default;
};

bool IsFinite(const Pose& pose) {
    return physics_detail::IsFinite(pose.position) && std::isfinite(pose.rotation.w) &&
           std::isfinite(pose.rotation.x) && std::isfinite(pose.rotation.y) && std::isfinite(pose.rotation.z);
}

Pose WorldPose(const Transform& transform) { return {transform.Position(), transform.Rotation()}; }

btTransform ToBullet(const Pose& pose) { return MakeBulletTransform(pose.position, pose.rotation); }

// Back to the state of a new compound: no children and an empty box (adding children only ever
// grows the box).
void ClearCompound(btCompoundShape& compound) {
    for (int i = compound.getNumChildShapes() - 1; i >= 0; --i) compound.removeChildShapeByIndex(i);
    compound.recalculateLocalAabb();
}

template <class T>
void InsertBySequence(std::vector<T*>& list, T& item) {
    auto at = std::lower_bound(list.begin(), list.end(), &item,
                               [](const T* a, const T* b) { return a->CreationSequence() < b->CreationSequence(); });
    list.insert(at, &item);
}

template <class T>
void EraseItem(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------------

namespace {
std::unique_ptr<btDefaultCollisionConfiguration> MakeConfiguration() {
    // The first Bullet object of the process: Bullet's allocator is chosen before it.
    physics_detail::UsePooledBulletMemory();
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (4.4 MB, all
    // resident from the start); long autoplay runs with crashes peak at about 35 of each. Past
    // a pool's end Bullet takes memory from its allocator (the recycling pool, BulletMemory.h),
    // so 256, the solver's room for a pile-up, only bounds what stays resident.
    btDefaultCollisionConstructionInfo sizes;
    sizes.m_defaultMaxPersistentManifoldPoolSize = 256;
    sizes.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return std::make_unique<btDefaultCollisionConfiguration>(sizes);
}

// Bullet's solver keeps its working arrays from step to step and grows them when a step has
// more moving bodies or contacts than any before. Sized for a pile-up on the road up front, so
// that the first big crash of a run does not allocate.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
public:
    PresizedSolver() {
        constexpr int kBodies = 256;
        constexpr int kContacts = 256;
        m_tmpSolverBodyPool.reserve(kBodies);
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderFrictionConstraintPool.reserve(kContacts);
    }
};

// Bullet's broadphase takes a proxy and tree nodes from its allocator for each object that
// joins the world. Made for that many boxes lying apart (so no pairs) and given back, they stay
// in Bullet's pool (BulletMemory.h): the first run's most objects at once takes no new memory.
void MakeBroadphaseRoom(btBroadphaseInterface& broadphase, btDispatcher& dispatcher, std::size_t objects) {
    std::vector<btBroadphaseProxy*> proxies;
    proxies.reserve(objects);
    for (std::size_t i = 0; i < objects; ++i) {
        const btVector3 low(static_cast<btScalar>(i) * 4.0f, -1.0e5f, 0.0f);
        proxies.push_back(broadphase.createProxy(low, low + btVector3(1.0f, 1.0f, 1.0f), BOX_SHAPE_PROXYTYPE, nullptr,
                                                 btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, &dispatcher));
    }
    for (btBroadphaseProxy* proxy : proxies) broadphase.destroyProxy(proxy, &dispatcher);
}

std::unique_ptr<btBroadphaseInterface> MakeBroadphase() {
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Boxes of moving objects are stretched by half their size in the direction they move, so a
    // car that moves a little each step is re-inserted in the tree every few steps rather than
    // every step. Pairs can only be found earlier; contacts still come from the exact shapes.
    broadphase->setVelocityPrediction(0.5f);
    return broadphase;
}
}  // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(MakeConfiguration()),
      dispatcher_(std::make_unique<physics_detail::TriggerPairDispatcher>(configuration_.get())),
      broadphase_(MakeBroadphase()),
      solver_(std::make_unique<PresizedSolver>()),
      pairFilter_(std::make_unique<physics_detail::PairFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    // Sized up front like the solver, so that the first run's most objects in play and most
    // touching pairs at once allocate nothing (the game peaks at about 70 colliders, 25 bodies
    // and 10 pairs); past this room a list grows once and keeps it.
    colliders_.reserve(kCollidersReserved);
    colliderScratch_.reserve(kCollidersReserved);
    bodies_.reserve(kBodiesReserved);
    contacts_.Reserve(kTouchingPairsReserved);
    pendingScratch_.reserve(kTouchingPairsReserved);
    if (physics_detail::UsePooledBulletMemory()) MakeBroadphaseRoom(*broadphase_, *dispatcher_, kBodiesReserved);
    // Only awake objects get their boxes refreshed each step; standalone ones sleep while still.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBullet(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Normally every component has left already (the engine destroys objects first); any that
    // remain lose their Bullet objects here so that nothing points into a dead world.
    while (!bodies_.empty()) RemoveBody(*bodies_.back());
    while (!colliders_.empty()) RemoveCollider(*colliders_.back());
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* world = engine.GetSubsystem<PhysicsWorld>()) return *world;
    return engine.AddSubsystem(std::make_unique<PhysicsWorld>());
}

std::uint64_t PhysicsWorld::ApartPairTestsSkipped() const { return dispatcher_->PairTestsSkipped(); }

void PhysicsWorld::SetApartPairShortcutForTesting(bool enabled) { dispatcher_->SetShortcutEnabled(enabled); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!IsFinite(gravity)) {
        Log::Warning("physics: refused a gravity that is not finite; kept the previous one");
        return;
    }
    gravity_ = gravity;
    world_->setGravity(ToBullet(gravity_));
    for (Rigidbody* body : bodies_) UpdateMassProperties(*body);
}

// --- registration ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (!collider.runtime_) collider.runtime_ = std::make_unique<ColliderRuntime>();
    ColliderRuntime& runtime = *collider.runtime_;
    assert(runtime.world == nullptr && "physics: a collider joined a world twice");
    runtime.world = this;
    runtime.registration += 1;
    runtime.owner.collider = &collider;
    InsertBySequence(colliders_, collider);
    Attach(collider, FindBodyInWorld(collider));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (!collider.runtime_ || collider.runtime_->world != this) return;
    Detach(collider);
    EraseItem(colliders_, collider);
    contacts_.Forget(collider.CreationSequence());
    collider.runtime_->world = nullptr;
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
    Detach(collider);
    Attach(collider, FindBodyInWorld(collider));
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (!body.runtime_) {
        body.runtime_ = std::make_unique<BodyRuntime>();
        body.runtime_->compound = std::make_unique<btCompoundShape>();
        // Room for the usual few solid parts: a trigger turning solid in play (a car that is
        // hit) then joins its body without allocating.
        body.runtime_->parts.reserve(kPartsReserved);
    }
    BodyRuntime& runtime = *body.runtime_;
    assert(runtime.world == nullptr && "physics: a rigid body joined a world twice");
    ++bodyRegistrations_;
    runtime.world = this;
    runtime.owner.body = &body;
    runtime.hasWritten = false;
    ClearCompound(*runtime.compound);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, runtime.compound.get());
    info.m_linearDamping = 0.0f;  // drag is applied by the world, as Drag() describes it
    info.m_angularDamping = 0.0f;
    if (runtime.body) {
        // A body switched on again starts exactly as a new one would, in the memory it had.
        std::destroy_at(runtime.body.get());
        std::construct_at(runtime.body.get(), info);
    } else {
        runtime.body = std::make_unique<btRigidBody>(info);
    }
    runtime.body->setUserPointer(&runtime.owner);
    // Sleeping bodies stop meeting triggers and would report a fresh enter on waking.
    runtime.body->setActivationState(DISABLE_DEACTIVATION);
    const btTransform pose = ToBullet(WorldPose(body.GetTransform()));
    runtime.body->setWorldTransform(pose);
    runtime.body->setInterpolationWorldTransform(pose);
    UpdateMassProperties(body);
    if (!body.isKinematic_) {
        runtime.body->setLinearVelocity(ToBullet(body.velocity_));
        runtime.body->setAngularVelocity(ToBullet(body.angularVelocity_));
    }
    InsertBySequence(bodies_, body);
    AddBodyToBullet(body);
    ReattachCollidersOf(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body.runtime_ || body.runtime_->world != this) return;
    BodyRuntime& runtime = *body.runtime_;
    ++bodyRegistrations_;
    RemoveBodyFromBullet(body);
    runtime.world = nullptr;  // from here on the body is gone: its riders must not rebuild it
    EraseItem(bodies_, body);
    body.velocity_ = Vector3{0.0f};
    body.angularVelocity_ = Vector3{0.0f};

    std::vector<Collider*> riders = std::move(colliderScratch_);
    riders.clear();
    for (Collider* collider : colliders_) {
        if (collider->runtime_->Body() == &body) riders.push_back(collider);
    }
    for (Collider* collider : riders) Detach(*collider);
    ClearCompound(*runtime.compound);  // the runtime stays with the body for its next registration
    runtime.parts.clear();
    // The riders stay in the world: static now, or on a body further up. Riders that are being
    // switched off with the body (a pooled object going back to its pool) are about to leave
    // themselves, and are not rebuilt as static colliders for that moment.
    for (Collider* collider : riders) {
        if (collider->IsActiveAndEnabled()) Attach(*collider, FindBodyInWorld(*collider));
    }
    riders.clear();
    colliderScratch_ = std::move(riders);
}

void PhysicsWorld::RefreshBodyMotion(Rigidbody& body) {
    BodyRuntime& runtime = *body.runtime_;
    // Bullet keeps dynamic and kinematic bodies in different lists: leave and join again.
    RemoveBodyFromBullet(body);
    const btTransform pose = ToBullet(WorldPose(body.GetTransform()));
    runtime.body->setWorldTransform(pose);
    runtime.body->setInterpolationWorldTransform(pose);
    runtime.body->setLinearVelocity(btVector3(0, 0, 0));
    runtime.body->setAngularVelocity(btVector3(0, 0, 0));
    runtime.body->clearForces();
    runtime.hasWritten = false;
    UpdateMassProperties(body);
    AddBodyToBullet(body);
}

void PhysicsWorld::UpdateMassProperties(Rigidbody& body) {
    BodyRuntime& runtime = *body.runtime_;
    btRigidBody& bullet = *runtime.body;
    if (body.isKinematic_) {
        bullet.setMassProps(0.0f, btVector3(0, 0, 0));
        bullet.setCollisionFlags((bullet.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        if (runtime.compound->getNumChildShapes() > 0) {
            runtime.compound->calculateLocalInertia(body.mass_, inertia);
        } else {
            // No solid collider: spin like a solid ball of radius 0.5.
            const btScalar moment = 0.1f * body.mass_;
            inertia.setValue(moment, moment, moment);
        }
        bullet.setMassProps(body.mass_, inertia);
        bullet.setCollisionFlags(bullet.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (body.useGravity_ && !body.isKinematic_) {
        bullet.setFlags(bullet.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        bullet.setGravity(ToBullet(gravity_));
    } else {
        bullet.setFlags(bullet.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        bullet.setGravity(btVector3(0, 0, 0));
    }
    bullet.updateInertiaTensor();
}

void PhysicsWorld::AddBodyToBullet(Rigidbody& body) {
    BodyRuntime& runtime = *body.runtime_;
    assert(!runtime.isInBullet);
    // A kinematic body without solid parts neither moves by physics nor touches anything (its
    // triggers are objects of their own): Bullet would only track an empty box for it.
    if (body.isKinematic_ && runtime.parts.empty()) return;
    const int group = body.isKinematic_ ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    world_->addRigidBody(runtime.body.get(), group, btBroadphaseProxy::AllFilter);
    runtime.isInBullet = true;
}

void PhysicsWorld::RemoveBodyFromBullet(Rigidbody& body) {
    BodyRuntime& runtime = *body.runtime_;
    if (!runtime.isInBullet) return;
    world_->removeRigidBody(runtime.body.get());
    runtime.isInBullet = false;
}

// --- attachment ------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBodyInWorld(const Collider& collider) const {
    for (const Transform* node = &collider.GetTransform(); node != nullptr; node = node->Parent()) {
        const SceneObject& object = node->Owner();
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            // Runs for every collider every step: Rigidbody is final, so an exact type test does.
            Component& component = object.GetComponentAt(i);
            if (typeid(component) != typeid(Rigidbody)) continue;
            auto* body = static_cast<Rigidbody*>(&component);
            if (body->IsAlive() && body->runtime_ && body->runtime_->world == this) return body;
        }
    }
    return nullptr;
}

namespace {
// Where a collider's shape sits: in the world (standalone) or relative to its body (a part).
Pose StandalonePose(const Collider& collider, const Vector3& localCenter) {
    const Transform& transform = collider.GetTransform();
    Pose pose = WorldPose(transform);
    if (localCenter != Vector3{0.0f}) pose.position += pose.rotation * (localCenter * transform.LossyScale());
    return pose;
}

Pose PartPose(const Collider& collider, const Vector3& localCenter, const Rigidbody& body) {
    const Transform& transform = collider.GetTransform();
    if (&transform == &body.GetTransform()) {
        // On the body's own object: exact, so that a spinning body does not rebuild its compound.
        return {localCenter * transform.LossyScale(), Quaternion{1.0f, 0.0f, 0.0f, 0.0f}};
    }
    const Pose bodyPose = WorldPose(body.GetTransform());
    const Pose colliderPose = StandalonePose(collider, localCenter);
    const Quaternion inverse = glm::inverse(bodyPose.rotation);
    return {inverse * (colliderPose.position - bodyPose.position), glm::normalize(inverse * colliderPose.rotation)};
}
}  // namespace

bool PhysicsWorld::BuiltShapeFits(const Collider& collider, const Vector3& scale, bool mustBeConvex) {
    const ColliderRuntime& runtime = *collider.runtime_;
    return runtime.hasBuiltShape && runtime.builtRevision == collider.shapeRevision_ &&
           runtime.builtGeometryVersion == collider.GeometryVersion() && runtime.builtConvex == mustBeConvex &&
           runtime.builtScale == scale;
}

bool PhysicsWorld::NeedsRebuild(const Collider& collider, Rigidbody* body) const {
    const ColliderRuntime& runtime = *collider.runtime_;
    return runtime.Body() != body || runtime.builtTrigger != collider.isTrigger_ ||
           !BuiltShapeFits(collider, collider.GetTransform().LossyScale(), body != nullptr);
}

void PhysicsWorld::Attach(Collider& collider, Rigidbody* body) {
    ColliderRuntime& runtime = *collider.runtime_;
    const Vector3 scale = collider.GetTransform().LossyScale();
    const bool mustBeConvex = body != nullptr;
    if (!BuiltShapeFits(collider, scale, mustBeConvex)) {
        // Nothing refers to the old shape any more: Detach took it out of Bullet.
        Collider::BuiltShape built = collider.BuildShape(scale, mustBeConvex);
        runtime.shape = std::move(built.shape);
        runtime.triangles = std::move(built.triangles);
        runtime.hasBuiltShape = true;
        runtime.builtScale = scale;
        runtime.builtRevision = collider.shapeRevision_;
        runtime.builtGeometryVersion = collider.GeometryVersion();
        runtime.builtConvex = mustBeConvex;
    }
    runtime.owner.body = body;
    runtime.builtTrigger = collider.isTrigger_;
    if (!runtime.shape) {
        runtime.placement = ColliderPlacement::None;
        return;
    }

    if (body != nullptr && !collider.isTrigger_) {
        runtime.placement = ColliderPlacement::BodyPart;
        InsertBySequence(body->runtime_->parts, collider);
        RebuildCompound(*body);
        return;
    }

    // A trigger (on a body or not) or a static collider: a Bullet object of its own, so that a
    // trigger never pushes and its contacts name exactly this collider.
    runtime.placement = ColliderPlacement::Standalone;
    if (runtime.object) {
        // Out of Bullet since Detach: renewed in place, it starts as a new object would.
        std::destroy_at(runtime.object.get());
        std::construct_at(runtime.object.get());
    } else {
        runtime.object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject* object = runtime.object.get();
    object->setCollisionShape(runtime.shape.get());
    object->setUserPointer(&runtime.owner);
    int flags = body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Awake for its first step at least; from then on it sleeps while it stands still (see
    // SyncPosesToBullet).
    object->forceActivationState(DISABLE_DEACTIVATION);
    runtime.isFreshInBullet = true;
    const Pose pose = StandalonePose(collider, collider.LocalCenter());
    runtime.syncedPosition = pose.position;
    runtime.syncedRotation = pose.rotation;
    if (IsFinite(pose)) {
        object->setWorldTransform(ToBullet(pose));
        object->setInterpolationWorldTransform(ToBullet(pose));
    }
    // Explicit group and mask: Bullet's defaults would keep a kinematic trigger from seeing
    // static colliders (the pair filter above has the final say).
    const int group = collider.isTrigger_ ? btBroadphaseProxy::SensorTrigger
                      : body != nullptr   ? btBroadphaseProxy::KinematicFilter
                                          : btBroadphaseProxy::StaticFilter;
    world_->addCollisionObject(object, group, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Detach(Collider& collider) {
    ColliderRuntime& runtime = *collider.runtime_;
    if (runtime.placement == ColliderPlacement::Standalone) {
        world_->removeCollisionObject(runtime.object.get());  // kept for the next Attach
    } else if (runtime.placement == ColliderPlacement::BodyPart && runtime.Body() != nullptr) {
        Rigidbody& body = *runtime.Body();
        EraseItem(body.runtime_->parts, collider);
        // A body that is leaving the world drops its compound as a whole.
        if (body.runtime_->world == this) RebuildCompound(body);
    }
    runtime.placement = ColliderPlacement::None;
    runtime.owner.body = nullptr;
    // The shape stays for the next Attach, which rebuilds it only if what it was built from changed.
}

void PhysicsWorld::ReattachCollidersOf(Rigidbody& body) {
    std::vector<Collider*> candidates = std::move(colliderScratch_);
    candidates.clear();
    body.Owner().GetComponentsInChildren(candidates);
    for (Collider* collider : candidates) {
        if (!collider->runtime_ || collider->runtime_->world != this) continue;
        Rigidbody* wanted = FindBodyInWorld(*collider);
        if (wanted == collider->runtime_->Body()) continue;
        Detach(*collider);
        Attach(*collider, wanted);
    }
    candidates.clear();
    colliderScratch_ = std::move(candidates);
}

void PhysicsWorld::RebuildCompound(Rigidbody& body) {
    BodyRuntime& runtime = *body.runtime_;
    // Child indices in contacts must match `parts`, so the compound is rebuilt in that order,
    // outside the world (its cached pairs refer to the old children).
    RemoveBodyFromBullet(body);
    btCompoundShape* compound = runtime.compound.get();
    ClearCompound(*compound);
    for (Collider* part : runtime.parts) {
        ColliderRuntime& partRuntime = *part->runtime_;
        const Pose pose = PartPose(*part, part->LocalCenter(), body);
        partRuntime.syncedPosition = pose.position;
        partRuntime.syncedRotation = pose.rotation;
        compound->addChildShape(ToBullet(IsFinite(pose) ? pose : Pose{}), partRuntime.shape.get());
    }
    runtime.body->setCollisionShape(compound);
    UpdateMassProperties(body);
    AddBodyToBullet(body);
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float stepSeconds) {
    CatchUpWithScene();
    SyncPosesToBullet(stepSeconds);
    world_->stepSimulation(stepSeconds, 0);  // exactly one step of stepSeconds, no sub-steps
    WriteDynamicPoses();
    FindTouchingPairs(contacts_.TouchingNow());
    ReportEnters(contacts_.Update());
}

void PhysicsWorld::CatchUpWithScene() {
    // Parents change, bodies appear above a collider, scales and meshes change: a collider
    // whose Bullet form no longer fits is rebuilt. Each collider's body is looked up again only
    // after a body joined or left or a parent changed.
    const std::uint64_t hierarchyRevision = Engine::HasCurrent() ? Engine::Current().HierarchyRevision() : 0;
    const bool bodiesMayHaveChanged = !hasCaughtUp_ || bodyRegistrations_ != caughtUpBodyRegistrations_ ||
                                      hierarchyRevision != caughtUpHierarchyRevision_;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& collider = *colliders_[i];
        Rigidbody* body = bodiesMayHaveChanged ? FindBodyInWorld(collider) : collider.runtime_->Body();
        if (!NeedsRebuild(collider, body)) continue;
        Detach(collider);
        Attach(collider, body);
    }
    // Rebuilding registers no body, so what was looked up stays true.
    hasCaughtUp_ = true;
    caughtUpBodyRegistrations_ = bodyRegistrations_;
    caughtUpHierarchyRevision_ = hierarchyRevision;
}

void PhysicsWorld::SyncPosesToBullet(float stepSeconds) {
    for (Rigidbody* body : bodies_) {
        BodyRuntime& runtime = *body->runtime_;
        btRigidBody& bullet = *runtime.body;
        const Pose pose = WorldPose(body->GetTransform());
        const bool finite = IsFinite(pose);
        if (body->isKinematic_) {
            // Bullet derives the kinematic velocity (what it pushes with) from this move, taking
            // the previous step's pose at the start of its step. A body kept out of Bullet takes
            // it here, so that it pushes right from the step it gets a solid part.
            if (!runtime.isInBullet) bullet.setInterpolationWorldTransform(bullet.getWorldTransform());
            if (finite) bullet.setWorldTransform(ToBullet(pose));
        } else {
            const bool movedByGame =
                !runtime.hasWritten || pose.position != runtime.writtenPosition || pose.rotation != runtime.writtenRotation;
            if (movedByGame && finite) {
                bullet.setWorldTransform(ToBullet(pose));
                bullet.setInterpolationWorldTransform(ToBullet(pose));
            }
            const btScalar linearKeep = std::max(0.0f, 1.0f - body->drag_ * stepSeconds);
            const btScalar angularKeep = std::max(0.0f, 1.0f - body->angularDrag_ * stepSeconds);
            bullet.setLinearVelocity(bullet.getLinearVelocity() * linearKeep);
            bullet.setAngularVelocity(bullet.getAngularVelocity() * angularKeep);
        }
        bool partsMoved = false;
        for (std::size_t i = 0; i < runtime.parts.size(); ++i) {
            Collider& part = *runtime.parts[i];
            ColliderRuntime& partRuntime = *part.runtime_;
            const Pose partPose = PartPose(part, part.LocalCenter(), *body);
            if (partPose.position == partRuntime.syncedPosition && partPose.rotation == partRuntime.syncedRotation) continue;
            if (!IsFinite(partPose)) continue;
            partRuntime.syncedPosition = partPose.position;
            partRuntime.syncedRotation = partPose.rotation;
            runtime.compound->updateChildTransform(static_cast<int>(i), ToBullet(partPose), false);
            partsMoved = true;
        }
        if (partsMoved) runtime.compound->recalculateLocalAabb();
    }

    for (Collider* collider : colliders_) {
        ColliderRuntime& runtime = *collider->runtime_;
        if (runtime.placement != ColliderPlacement::Standalone) continue;
        const Pose pose = StandalonePose(*collider, collider->LocalCenter());
        const bool moved = (pose.position != runtime.syncedPosition || pose.rotation != runtime.syncedRotation) &&
                           IsFinite(pose);
        if (moved) {
            runtime.syncedPosition = pose.position;
            runtime.syncedRotation = pose.rotation;
            runtime.object->setWorldTransform(ToBullet(pose));
            runtime.object->setInterpolationWorldTransform(ToBullet(pose));
        }
        // A standalone object (a trigger or a static collider: neither is simulated) that has not
        // moved since the last step sleeps through this one. Bullet then keeps its box, and skips
        // the pairs of two sleepers, whose contacts cannot have changed; a pair with a body is
        // always computed, bodies never sleep. Waiting traffic on the road costs nothing this way.
        const bool awake = moved || runtime.isFreshInBullet;
        runtime.isFreshInBullet = false;
        const int activation = awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
        if (runtime.object->getActivationState() != activation) runtime.object->forceActivationState(activation);
    }
}

void PhysicsWorld::WriteDynamicPoses() {
    for (Rigidbody* body : bodies_) {
        if (body->isKinematic_) continue;
        BodyRuntime& runtime = *body->runtime_;
        const btTransform& pose = runtime.body->getWorldTransform();
        Transform& transform = body->GetTransform();
        transform.SetPositionAndRotation(FromBullet(pose.getOrigin()), physics_detail::FromBullet(pose.getRotation()));
        // Kept as the Transform reads it back, so that only a move by game code differs.
        runtime.writtenPosition = transform.Position();
        runtime.writtenRotation = transform.Rotation();
        runtime.hasWritten = true;
    }
}

void PhysicsWorld::FindTouchingPairs(std::vector<ColliderPair>& touching) const {
    // The collider behind one side of a contact point: the object's own collider, or the part
    // of a body's compound that the point's child index names.
    auto resolve = [](const btCollisionObject* object, int childIndex) -> Collider* {
        const auto* owner = static_cast<const ProxyOwner*>(object->getUserPointer());
        if (owner == nullptr) return nullptr;
        if (owner->collider != nullptr) return owner->collider;
        if (owner->body == nullptr || !owner->body->runtime_) return nullptr;
        const std::vector<Collider*>& parts = owner->body->runtime_->parts;
        if (parts.size() == 1) return parts.front();
        if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= parts.size()) return nullptr;
        return parts[static_cast<std::size_t>(childIndex)];
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > 0.0f) continue;  // near, not yet overlapping
            Collider* a = resolve(manifold->getBody0(), point.m_index0);
            Collider* b = resolve(manifold->getBody1(), point.m_index1);
            if (a == nullptr || b == nullptr || a == b) continue;
            if (!a->isTrigger_ && !b->isTrigger_) continue;
            const Rigidbody* bodyA = a->runtime_->Body();
            const Rigidbody* bodyB = b->runtime_->Body();
            if ((bodyA == nullptr && bodyB == nullptr) || bodyA == bodyB) continue;
            const ColliderPair pair = ColliderPair::Of(a->CreationSequence(), b->CreationSequence());
            // The points of one manifold mostly name the same pair: keep the sort short.
            if (touching.empty() || touching.back() != pair) touching.push_back(pair);
        }
    }
}

Collider* PhysicsWorld::FindCollider(std::uint64_t sequence) const {
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), sequence,
                               [](const Collider* c, std::uint64_t s) { return c->CreationSequence() < s; });
    return at != colliders_.end() && (*at)->CreationSequence() == sequence ? *at : nullptr;
}

namespace {
// Every component of `self`'s object hears about `other`, while both still exist.
void DeliverEnter(const Ref<Collider>& self, const Ref<Collider>& other) {
    Collider* first = self.Get();
    if (first == nullptr) return;
    const Ref<SceneObject> object(first->Owner());
    for (std::size_t i = 0;; ++i) {
        SceneObject* receiver = object.Get();
        Collider* touched = other.Get();
        if (receiver == nullptr || touched == nullptr || self.Get() == nullptr) return;
        if (i >= receiver->ComponentCount()) return;  // re-read: call-backs may add components
        ComponentEvents::TriggerEnter(receiver->GetComponentAt(i), *touched);
    }
}
}  // namespace

void PhysicsWorld::ReportEnters(const std::vector<ColliderPair>& entered) {
    if (entered.empty()) return;
    // Call-backs may deactivate, destroy or re-flag anything: take weak references first, and
    // deliver a pair only while both colliders are still in the world they met in.
    std::vector<PendingEnter> pending = std::move(pendingScratch_);
    pending.clear();
    for (const ColliderPair& pair : entered) {
        Collider* a = FindCollider(pair.first);
        Collider* b = FindCollider(pair.second);
        if (a == nullptr || b == nullptr) continue;
        pending.push_back({a, b, a->runtime_->registration, b->runtime_->registration});
    }
    auto stillMet = [this](const Ref<Collider>& ref, std::uint32_t registration) {
        const Collider* collider = ref.Get();
        return collider != nullptr && collider->runtime_ && collider->runtime_->world == this &&
               collider->runtime_->registration == registration;
    };
    for (const PendingEnter& pair : pending) {
        if (!stillMet(pair.a, pair.registrationA) || !stillMet(pair.b, pair.registrationB)) continue;
        DeliverEnter(pair.a, pair.b);
        DeliverEnter(pair.b, pair.a);
    }
    pending.clear();  // drops the weak references now, keeps the capacity
    pendingScratch_ = std::move(pending);
}

}  // namespace engine
