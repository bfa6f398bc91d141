#pragma once
// Math types of the runtime: glm vectors and quaternions under the names the game uses.
// World axes: +x right, +y up, +z forward; a positive yaw turns +z towards +x. These are the
// standard rotation matrices read with that labelling, so glm's functions apply unchanged.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Red, green, blue, alpha, each 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
    static Color Lerp(const Color& from, const Color& to, float t);  // t clamped to 0..1
    // One channel 0..1 as a byte 0..255, rounded; outside the range (NaN too) clamped.
    // Inline: texture painters call it for every channel of every pixel.
    static std::uint8_t ChannelToByte(float channel) {
        if (!(channel > 0.0f)) return 0;  // also NaN
        if (channel >= 1.0f) return 255;
        return static_cast<std::uint8_t>(std::lround(channel * 255.0f));
    }
};

namespace math {

inline constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};

// value + amount in 32 bits, held at the ends instead of overflowing (which would be undefined):
// coins, scores and levels saturate.
inline std::int32_t SaturatingAdd(std::int32_t value, std::int64_t amount) {
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    // Past twice the range the answer is an end anyway; clamping first keeps the sum in 64 bits.
    const std::int64_t sum = value + std::clamp(amount, 2 * kLowest, 2 * kHighest);
    return static_cast<std::int32_t>(std::clamp(sum, kLowest, kHighest));
}

// Rotation of Euler angles in degrees, applied z first, then x, then y (yaw last).
Quaternion FromEulerDegrees(const Vector3& degrees);
// Euler angles in degrees of a rotation, each in 0..360 (the inverse of FromEulerDegrees).
Vector3 ToEulerDegrees(const Quaternion& rotation);
// An angle in degrees brought into 0..360 (360 itself reads as 0).
float NormalizeDegrees(float degrees);
Vector3 NormalizeDegrees(const Vector3& degrees);
float Clamp01(float value);

}  // namespace math
}  // namespace engine
