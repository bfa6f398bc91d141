#pragma once
// The follow camera: on the gameplay scene's main camera, it keeps the distance along the road
// (world z) that it had from the player's car when the scene started and follows the car
// forward smoothly while the run is Playing. It never moves sideways or up and down, so
// steering moves the car across the screen, not the camera.
//
//   auto& follow = camera.AddComponent<CameraController>();   // the car must exist by its start step
//   follow.smoothTime = 0.15f;
//
// The target is always ahead of the camera: whether the car has pulled away or the camera has
// come closer than the starting distance, the camera is drawn forward by the difference.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraController : public engine::Component {
public:
    // --- Camera Config
    float smoothTime = 0.15f;  // seconds the follow takes to catch up, roughly

    float OriginalZDistance() const { return originalZDistance; }  // units, never negative

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vector3 velocity{0.0f};  // the smoothing's velocity, kept across frames and states
    float originalZDistance = 0.0f;
};
