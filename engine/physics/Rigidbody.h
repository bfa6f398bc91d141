#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move under physics.
//
//   auto& body = car.AddComponent<Rigidbody>();
//   body.SetKinematic(true);                       // follows its Transform, pushes dynamic bodies
//   body.SetKinematic(false);                      // physics takes over from where it stands
//   body.AddForceAtPosition(impulse, point, ForceMode::Impulse);
//   body.AddTorque(angularImpulse, ForceMode::Impulse);
//
// A dynamic body writes its position and rotation to the Transform after every physics step;
// setting the Transform of a dynamic body moves (teleports) it, keeping its velocity. The centre
// of mass is the object's origin. A body takes part while its object is active and it is
// enabled; deactivating it discards its motion.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics_detail {
struct BodyRuntime;
class PairFilter;
}

enum class ForceMode {
    Force,    // newtons, spread over the next physics step
    Impulse,  // newton-seconds, changes the velocity at once
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);  // copies settings and velocities, not Bullet state
    ~Rigidbody() override;

    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool isKinematic);  // at once; becoming dynamic starts at rest where it stands
    float Mass() const { return mass_; }
    void SetMass(float massKilograms);  // must be positive and finite; otherwise logged and kept
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    float Drag() const { return drag_; }                // 1/s, slows linear motion; default 0
    void SetDrag(float drag);                           // negative counts as 0
    float AngularDrag() const { return angularDrag_; }  // 1/s, slows spin; default 0.05
    void SetAngularDrag(float angularDrag);             // negative counts as 0

    Vector3 Velocity() const;         // units per second; zero for a kinematic body
    void SetVelocity(const Vector3& unitsPerSecond);  // ignored on a kinematic body
    Vector3 AngularVelocity() const;  // radians per second about each world axis
    void SetAngularVelocity(const Vector3& radiansPerSecond);

    // Forces act on dynamic bodies only; a kinematic or inactive body ignores them. Vectors
    // that are not finite are logged and ignored.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    std::uint64_t CreationSequence() const { return creationSequence_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class physics_detail::PairFilter;

    std::unique_ptr<physics_detail::BodyRuntime> runtime_;  // while registered; never copied
    std::uint64_t creationSequence_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    // Kept while the body is not in a world, handed to Bullet when it joins.
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
};

}  // namespace engine
