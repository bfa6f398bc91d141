#pragma once
// A ribbon left behind a moving object: it records the object's world position every frame
// it has moved at least minVertexDistanceUnits, and forgets points older than timeSeconds.
// The back end draws a strip of widthUnits through Points(), oldest first, from the newest
// point on to the object's present position while emitting.
//
//   auto& trail = skidMark.AddComponent<TrailRenderer>();
//   trail.timeSeconds = 1.5f;
//   trail.emitting = false;   // stop adding points; the recorded ones fade out
//
// Points are stamped with game time (Time::GameTime), so a paused game freezes the trail.
// Activating the object starts a fresh trail, so a reused object does not draw a streak from
// where it was before. A clone (Instantiate) copies the settings and starts with no points.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/CopiedAs.h"
#include "engine/core/Math.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

struct TrailPoint {
    Vector3 position{0.0f};  // world units
    double createdGameTimeSeconds = 0.0;
};

class TrailRenderer : public Component, public RenderListed<TrailRenderer> {
public:
    // A trail keeps at most this many points; the oldest go first beyond it.
    static constexpr std::size_t kMaxPoints = 4096;

    bool emitting = true;                 // false: no new points; old ones still expire
    float timeSeconds = 5.0f;             // how long a point lives
    float widthUnits = 1.0f;
    Color color{};                        // white
    float minVertexDistanceUnits = 0.1f;  // how far the object moves before a new point

    void Clear() { points_->clear(); }
    std::span<const TrailPoint> Points() const { return *points_; }
    // Seconds since the point was recorded (0..timeSeconds), for fading it out.
    float PointAgeSeconds(const TrailPoint& point) const;
    // Records now and drops expired points; LateUpdate calls it once per frame.
    void Record();

protected:
    void OnEnable() override;
    void LateUpdate() override { Record(); }

private:
    FreshWhenCopied<std::vector<TrailPoint>> points_;  // oldest first; a clone starts with none
};

}  // namespace engine
