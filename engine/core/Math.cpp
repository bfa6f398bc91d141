#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::Lerp(const Color& from, const Color& to, float t) {
    t = math::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

namespace math {

Quaternion FromEulerDegrees(const Vector3& degrees) {
    const Vector3 radians = glm::radians(degrees);
    const Quaternion yaw = glm::angleAxis(radians.y, kUp);
    const Quaternion pitch = glm::angleAxis(radians.x, kRight);
    const Quaternion roll = glm::angleAxis(radians.z, kForward);
    return yaw * pitch * roll;
}

Vector3 ToEulerDegrees(const Quaternion& rotation) {
    // For M = Ry * Rx * Rz: m12 = -sin x, m02 / m22 = tan y, m10 / m11 = tan z (row, column).
    // glm stores columns, so m(row, column) is m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    if (std::abs(sinPitch) > 0.99999f) {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        x = std::asin(sinPitch);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(sinPitch);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return NormalizeDegrees(glm::degrees(Vector3{x, y, z}));
}

float NormalizeDegrees(float degrees) {
    float result = std::fmod(degrees, 360.0f);
    if (result < 0.0f) result += 360.0f;
    if (result >= 360.0f || result == 0.0f) result = 0.0f;  // also turns -0 into 0
    return result;
}

Vector3 NormalizeDegrees(const Vector3& degrees) {
    return {NormalizeDegrees(degrees.x), NormalizeDegrees(degrees.y), NormalizeDegrees(degrees.z)};
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace math
}  // namespace engine
