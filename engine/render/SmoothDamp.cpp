/*
 * Moves a number or a point one time step towards a target and updates the caller's velocity, the
 * one value carried from step to step. Both overloads raise smoothTime to the minimum, limit the
 * gap to the target, advance the damped spring, then test for overshoot against the target as it
 * was before limiting. The point overload works on whole vectors, so its speed limit acts on
 * length and keeps the direction.
 */
#include "engine/render/SmoothDamp.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kMinSmoothTimeSeconds = 0.0001f;

// exp(-x) by the polynomial that keeps the step cheap and stable for large x.
float DampingFactor(float omegaTimesDelta) {
    const float x = omegaTimesDelta;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
    // No time passed (a paused game): the overshoot guard below would divide by zero.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(kMinSmoothTimeSeconds, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float damping = DampingFactor(omega * deltaTime);

    const float originalTarget = target;
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    // The spring now pulls towards a nearer point if the gap was limited: current 0, target 10,
    // maxSpeed 2 and smoothTime 0.5 give maxChange 1, change -1 and target 1.
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * damping;
    float output = target + (change + temp) * damping;

    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(kMinSmoothTimeSeconds, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float damping = DampingFactor(omega * deltaTime);

    Vector3 change = current - target;
    const Vector3 originalTarget = target;
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    const float length = glm::length(change);
    // maxChange is at least 0, so a zero length never reaches the division; an infinite limit
    // leaves the change whole.
    if (length > maxChange) change *= maxChange / length;
    const Vector3 limitedTarget = current - change;

    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * damping;
    Vector3 output = limitedTarget + (change + temp) * damping;

    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Vector3(0.0f);
    }
    return output;
}

}  // namespace engine
