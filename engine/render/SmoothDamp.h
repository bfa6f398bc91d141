#pragma once
// Critically damped smoothing towards a target (a spring that never overshoots), for a
// follow camera and anything else that eases after a moving goal. Call it once per frame
// and keep the velocity between calls:
//
//   Vector3 velocity{0.0f};                      // a member: kept from frame to frame
//   position = SmoothDamp(position, target, velocity, 0.15f);
//
// The step is the closed form of a critically damped spring with omega = 2 / smoothTime,
// with exp(-omega * dt) replaced by 1 / (1 + x + 0.48 x^2 + 0.235 x^3) (x = omega * dt),
// accurate to a few parts in a thousand for the frame lengths of a game. When a step would
// carry the value past the target, it stops at the target with zero velocity.

#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

// currentVelocity: in/out, units per second. smoothTime: seconds to reach the target, roughly
// (at least 0.0001). maxSpeed: units per second the change is limited to (infinity: no limit;
// negative reads as 0). deltaTime: seconds of this step; 0 or less leaves value and velocity.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = Time::DeltaTime());

// The same for a point; maxSpeed limits the length of the change, and the overshoot test
// asks whether the step went past the target along the line from the start to the target.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = Time::DeltaTime());

}  // namespace engine
