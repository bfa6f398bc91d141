#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Settings as the maths can use them: an editor value of 0 or 180 degrees, or a far plane at
// the near plane, would otherwise divide by zero.
float UsableFieldOfViewRadians(float degrees) { return glm::radians(std::clamp(degrees, 0.01f, 179.0f)); }
float UsableNear(float nearDistance) { return std::max(nearDistance, 1e-4f); }
float UsableFar(float nearDistance, float farDistance) { return std::max(farDistance, UsableNear(nearDistance) * 1.001f + 1e-4f); }

}  // namespace

Camera* Camera::Main() {
    Camera* main = nullptr;
    RenderRegistry<Camera>::ForEachActive([&](Camera& camera) {
        if (!camera.Owner().CompareTag(kMainCameraTag)) return true;
        main = &camera;
        return false;
    });
    return main;
}

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

Vector3 Camera::ScreenToViewportPoint(const Vector3& screenPixels) const {
    return {screenPixels.x / static_cast<float>(Screen::Width()), screenPixels.y / static_cast<float>(Screen::Height()),
            screenPixels.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector2& screenPixels) const {
    return ScreenToViewportPoint(Vector3(screenPixels, 0.0f));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    const Vector3 view = Vector3(ViewMatrix() * Vector4(worldPoint, 1.0f));
    const float tanHalfFov = std::tan(UsableFieldOfViewRadians(fieldOfViewDegrees) * 0.5f);
    // A point in the camera's own plane has no projection; a tiny depth of the same sign keeps
    // the result finite (far off the screen, on the side the point lies).
    constexpr float kMinDepth = 1e-6f;
    const float depth = std::abs(view.z) < kMinDepth ? std::copysign(kMinDepth, view.z) : view.z;
    const float ndcX = view.x / (depth * tanHalfFov * Aspect());
    const float ndcY = view.y / (depth * tanHalfFov);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, view.z};
}

Matrix4 Camera::ViewMatrix() const {
    // Position and rotation only: the object's scale does not stretch what the camera sees.
    const Transform& transform = GetTransform();
    const Quaternion inverseRotation = glm::conjugate(glm::normalize(transform.Rotation()));
    return glm::mat4_cast(inverseRotation) * glm::translate(Matrix4(1.0f), -transform.Position());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    const float usableAspect = aspect > 0.0f ? aspect : 1.0f;
    return glm::perspectiveLH_NO(UsableFieldOfViewRadians(fieldOfViewDegrees), usableAspect, UsableNear(nearClipDistance),
                                 UsableFar(nearClipDistance, farClipDistance));
}

}  // namespace engine
