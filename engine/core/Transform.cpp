/*
 * Works out world placement by walking up the parents on each request; no world value is stored,
 * so a moved parent shows in its children at their next read. The world setters go the other way,
 * converting into the parent's space before writing the local fields. Rotation is held as a
 * quaternion, with the Euler angles last set beside it for exact read-back. Parent and child links
 * belong to the owning SceneObject.
 */
#include "engine/core/Transform.h"


#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation;
    // The remembered angles no longer describe the quaternion; left valid, they would be returned
    // by LocalEulerAngles().
    hasEulerAsSet_ = false;
}

Vector3 Transform::LocalEulerAngles() const {
    return hasEulerAsSet_ ? localEulerAsSet_ : math::ToEulerDegrees(localRotation_);
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = math::FromEulerDegrees(degrees);
    // Only the read-back copy is wrapped: -90 reads as 270, the same orientation.
    localEulerAsSet_ = math::NormalizeDegrees(degrees);
    hasEulerAsSet_ = true;
}

Transform* Transform::Parent() const {
    SceneObject* parent = owner_->Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Matrix4 Transform::LocalToWorldMatrix() const {
    // Applies right to left: scale, rotate, translate. Unrotated, with scale 2 and position x = 1,
    // local x = 1 lands at 3.
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

Vector3 Transform::Position() const {
    Vector3 position = localPosition_;
    for (const Transform* parent = Parent(); parent != nullptr; parent = parent->Parent()) {
        // The matrix order again, one parent at a time: a child at x = 1 under an unrotated parent
        // at x = 10 with scale 2 is at 12.
        position = parent->localRotation_ * (parent->localScale_ * position) + parent->localPosition_;
    }
    return position;
}

void Transform::SetPosition(const Vector3& position) {
    const Transform* parent = Parent();
    if (parent == nullptr) {
        localPosition_ = position;
        return;
    }
    localPosition_ = Vector3(glm::inverse(parent->LocalToWorldMatrix()) * Vector4(position, 1.0f));
}

Quaternion Transform::Rotation() const {
    Quaternion rotation = localRotation_;
    for (const Transform* parent = Parent(); parent != nullptr; parent = parent->Parent()) {
        rotation = parent->localRotation_ * rotation;
    }
    return rotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* parent = Parent();
    // Solves parent * local = rotation for local; going through SetLocalRotation also drops the
    // remembered angles.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

Vector3 Transform::EulerAngles() const {
    // Only a root can return its angles as set, since its local and world rotations are the same.
    return Parent() == nullptr ? LocalEulerAngles() : math::ToEulerDegrees(Rotation());
}

void Transform::SetEulerAngles(const Vector3& degrees) {
    if (Parent() == nullptr) {
        SetLocalEulerAngles(degrees);
    } else {
        SetRotation(math::FromEulerDegrees(degrees));
    }
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::LossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* parent = Parent(); parent != nullptr; parent = parent->Parent()) {
        // Multiplies per axis and ignores rotation, so it is inexact when a rotated child sits
        // under a non-uniformly scaled parent.
        scale *= parent->localScale_;
    }
    return scale;
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    return Vector3(LocalToWorldMatrix() * Vector4(localPoint, 1.0f));
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    owner_->Reparent(parent ? &parent->Owner() : nullptr, keepWorldPlacement);
}

std::size_t Transform::ChildCount() const { return owner_->children_.size(); }

Transform& Transform::GetChild(std::size_t index) const {
    // at(): an index past ChildCount() throws std::out_of_range in every build, never reads past the end.
    return owner_->children_.at(index)->GetTransform();
}

Transform* Transform::Find(const char* childName) const {
    for (const auto& child : owner_->children_) {
        if (child->Name() == childName) return &child->GetTransform();
    }
    return nullptr;
}

}  // namespace engine
