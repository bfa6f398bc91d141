/*
 * Keeps a body's settings and velocities and passes changes on to the physics world or its Bullet
 * body. The path depends on runtime_: while it names a world, velocities are read from and written
 * to Bullet; otherwise they wait in the fields here, and forces are dropped. Mass, gravity and
 * kinematic changes are stored first and then announced to the world, which reads them back from
 * this object. Kinematic bodies report zero velocity and take neither velocities nor forces.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsRuntime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::FromBullet;
using physics_detail::IsFinite;
using physics_detail::ToBullet;

Rigidbody::Rigidbody() : creationSequence_(physics_detail::NextCreationSequence()) {}

// The copy draws its own sequence number, because the world orders bodies by it. runtime_ is left
// out of the list and so starts null: the copy belongs to no world until its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      creationSequence_(physics_detail::NextCreationSequence()),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      isKinematic_(other.isKinematic_),
      useGravity_(other.useGravity_),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_) {}

// The world lists bodies by raw pointer, so a body still registered must leave before its memory
// goes. With no runtime there is nothing to undo.
Rigidbody::~Rigidbody() {
    if (runtime_ && runtime_->world) runtime_->world->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(Engine::Current()).AddBody(*this); }

void Rigidbody::OnDisable() {
    if (runtime_ && runtime_->world) runtime_->world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (runtime_ && runtime_->world) runtime_->world->RemoveBody(*this);
}

void Rigidbody::SetKinematic(bool isKinematic) {
    if (isKinematic_ == isKinematic) return;
    // Stored before the call, so that the world finds the new flag when it refreshes the body.
    isKinematic_ = isKinematic;
    if (runtime_ && runtime_->world) runtime_->world->RefreshBodyMotion(*this);
}

void Rigidbody::SetMass(float massKilograms) {
    // Zero is refused too, since Bullet takes a mass of zero to mean an immovable body. SetMass(0)
    // on a new body logs a warning and leaves the mass at 1.
    if (!std::isfinite(massKilograms) || massKilograms <= 0.0f) {
        Log::Warning("physics: rigid body on '" + Owner().Name() + "' refused mass " + std::to_string(massKilograms) +
                     "; a mass must be positive and finite, kept " + std::to_string(mass_));
        return;
    }
    mass_ = massKilograms;
    if (runtime_ && runtime_->world) runtime_->world->UpdateMassProperties(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    if (runtime_ && runtime_->world) runtime_->world->UpdateMassProperties(*this);
}

// Negative, infinite and NaN values all become 0; for example -2 gives no drag.
void Rigidbody::SetDrag(float drag) { drag_ = std::isfinite(drag) && drag > 0.0f ? drag : 0.0f; }

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = std::isfinite(angularDrag) && angularDrag > 0.0f ? angularDrag : 0.0f;
}

// --- velocities and forces -----------------------------------------------------------------

namespace {
// The Bullet body that forces act on: a dynamic body in a world, or nullptr.
btRigidBody* DynamicBulletBody(const physics_detail::BodyRuntime* runtime, bool isKinematic) {
    if (runtime == nullptr || runtime->world == nullptr || isKinematic) return nullptr;
    return runtime->body.get();
}

// Returns true when the vector was refused, so callers can chain checks with || and leave early.
// The word in what names the quantity in the log.
bool RefuseNonFinite(const Rigidbody& body, const Vector3& v, const char* what) {
    if (IsFinite(v)) return false;
    Log::Warning(std::string("physics: rigid body on '") + body.Owner().Name() + "' ignored a " + what +
                 " that is not finite");
    return true;
}
}  // namespace

Vector3 Rigidbody::Velocity() const {
    // Tested first, so that a velocity still stored in the field does not show through while the
    // body is kinematic.
    if (isKinematic_) return Vector3{0.0f};
    if (btRigidBody* body = DynamicBulletBody(runtime_.get(), isKinematic_)) return FromBullet(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& unitsPerSecond) {
    if (isKinematic_ || RefuseNonFinite(*this, unitsPerSecond, "velocity")) return;
    if (btRigidBody* body = DynamicBulletBody(runtime_.get(), isKinematic_)) {
        body->setLinearVelocity(ToBullet(unitsPerSecond));
    } else {
        velocity_ = unitsPerSecond;
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (isKinematic_) return Vector3{0.0f};
    if (btRigidBody* body = DynamicBulletBody(runtime_.get(), isKinematic_)) return FromBullet(body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    if (isKinematic_ || RefuseNonFinite(*this, radiansPerSecond, "angular velocity")) return;
    if (btRigidBody* body = DynamicBulletBody(runtime_.get(), isKinematic_)) {
        body->setAngularVelocity(ToBullet(radiansPerSecond));
    } else {
        angularVelocity_ = radiansPerSecond;
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Checked before the body is looked up, so a bad vector is logged even when the body is
    // kinematic or in no world.
    if (RefuseNonFinite(*this, force, "force")) return;
    btRigidBody* body = DynamicBulletBody(runtime_.get(), isKinematic_);
    if (body == nullptr) return;
    if (mode == ForceMode::Impulse) {
        // An impulse changes the velocity at once by impulse / mass: 10 on a mass of 2 adds 5
        // units per second. A force of 100 on that mass adds 1 over a step of 1/50 s.
        body->applyCentralImpulse(ToBullet(force));
    } else {
        body->applyCentralForce(ToBullet(force));
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
    if (RefuseNonFinite(*this, force, "force") || RefuseNonFinite(*this, worldPosition, "force position")) return;
    btRigidBody* body = DynamicBulletBody(runtime_.get(), isKinematic_);
    if (body == nullptr) return;
    // Bullet wants the point relative to the centre of mass, in world axes. With the centre at (2,
    // 0, 0) and the point at (2, 0, 1) the offset is (0, 0, 1), so an upward push also turns the
    // body about x.
    const btVector3 offset = ToBullet(worldPosition) - body->getCenterOfMassPosition();
    if (mode == ForceMode::Impulse) {
        body->applyImpulse(ToBullet(force), offset);
    } else {
        body->applyForce(ToBullet(force), offset);
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (RefuseNonFinite(*this, torque, "torque")) return;
    btRigidBody* body = DynamicBulletBody(runtime_.get(), isKinematic_);
    if (body == nullptr) return;
    if (mode == ForceMode::Impulse) {
        body->applyTorqueImpulse(ToBullet(torque));
    } else {
        body->applyTorque(ToBullet(torque));
    }
}

}  // namespace engine
