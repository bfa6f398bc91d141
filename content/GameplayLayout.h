#pragma once
// Sizes and places of the gameplay scene, in world units. The road runs along +z; the scene's
// own first segment is centred on the origin.

#include <array>

namespace content::layout {

inline constexpr float kSegmentLength = 60.0f;   // along z: the road builder's pathZLength
inline constexpr float kRoadWidth = 12.0f;       // along x (GameManager places ground pieces by it)
inline constexpr float kRoadThickness = 0.2f;    // the road's top is at y = 0
inline constexpr float kWallHeight = 1.0f;
inline constexpr float kGroundWidth = 48.0f;     // one ground piece, beside the road
inline constexpr std::array<float, 3> kLaneX{-4.0f, 0.0f, 4.0f};
inline constexpr std::array<float, 2> kSpotRowZ{-15.0f, 15.0f};  // relative to the segment
inline constexpr float kSpotStripeLength = 30.0f;  // the first spot's mesh: cars 3..7.5 off a spot

inline constexpr float kPlayerStartZ = -20.0f;
// The main camera stands this far behind the car and this high, pitched down (the gameplay scene
// places it; the follow camera keeps the distance along the road) and trails further when the
// car is fast: its smoothing (0.15 s) lags 0.15 s x 80 units/s at the
// top speed.
inline constexpr float kCameraBehindCar = 15.0f;
inline constexpr float kCameraHeight = 11.0f;
inline constexpr float kCameraPitchDegrees = 21.0f;
inline constexpr float kCameraLagAtTopSpeed = 12.0f;
// The recycler retires a segment (and a ground piece, as long) the moment its front face meets
// the piece's rear edge, so the piece's front edge is then one segment length nearer the car
// than that face. It must be behind the camera by then: the camera looks forward and down and
// sees nothing behind its own position. The margin covers a frame's step at the top speed and
// the SmoothDamp overshoot when the speed changes. The road still reaches beyond the fog's end
// (230 units from the camera): six segments ahead of this face.
inline constexpr float kRecyclerFrontBehindCar = kSegmentLength + kCameraBehindCar + kCameraLagAtTopSpeed + 13.0f;
inline constexpr float kRecyclerWidth = 160.0f;    // reaches past the ground pieces on both sides
inline constexpr float kRecyclerHeight = 40.0f;
// Deep enough that no collider slips through between two physics steps (1/50 s) at the car's
// top speed: a 0.3-unit lamp pole needs depth + 0.3 > 85 / 50 x 2 when two frames share a step.
inline constexpr float kRecyclerDepth = 10.0f;
// Behind the first segment's rear edge too, so that nothing is touched at start.
inline constexpr float kRecyclerStartZ = kPlayerStartZ - kRecyclerFrontBehindCar - kRecyclerDepth * 0.5f;
static_assert(kRecyclerStartZ + kRecyclerDepth * 0.5f < -kSegmentLength * 0.5f);
inline constexpr float kRespawnFloorDepthBelowRoad = 20.0f;  // catches anything that falls off

inline constexpr int kEnvironmentCount = 3;

}  // namespace content::layout
