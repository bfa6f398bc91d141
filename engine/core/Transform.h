#pragma once
// The placement of a SceneObject: local position, rotation and scale relative to its parent,
// and the world placement derived from the chain of parents.
//
// Euler angles are degrees in 0..360 on read. Angles that code has set read back exactly as
// set (after the 0..360 wrap) until something else changes the rotation, so a yaw clamped
// to 25 stays 25 rather than 24.999998.

#include <cstddef>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& Owner() const { return *owner_; }

    // --- local placement
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position) { localPosition_ = position; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale) { localScale_ = scale; }

    // --- world placement
    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 LossyScale() const;
    Matrix4 LocalToWorldMatrix() const;

    Vector3 Forward() const { return Rotation() * math::kForward; }  // +z turned to world
    Vector3 Right() const { return Rotation() * math::kRight; }
    Vector3 Up() const { return Rotation() * math::kUp; }
    Vector3 TransformPoint(const Vector3& localPoint) const;  // local -> world
    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }

    // --- hierarchy
    Transform* Parent() const;
    // Keeps the world placement unless keepWorldPlacement is false. nullptr makes a root.
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;  // std::out_of_range unless index < ChildCount()
    Transform* Find(const char* childName) const;  // a direct child by name, or nullptr

private:
    friend class SceneObject;

    SceneObject* owner_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Vector3 localEulerAsSet_{0.0f};
    bool hasEulerAsSet_ = false;
};

}  // namespace engine
