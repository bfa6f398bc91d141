#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

float TrailRenderer::PointAgeSeconds(const TrailPoint& point) const {
    return static_cast<float>(Time::GameTime() - point.createdGameTimeSeconds);
}

void TrailRenderer::OnEnable() {
    Clear();
    // Room for a full trail at up to 120 frames a second (one point a frame at most), made as
    // the object is set up rather than a few points at a time in frames of play.
    const double lifeSeconds = std::isfinite(timeSeconds) ? std::clamp(static_cast<double>(timeSeconds), 0.0, 60.0) : 0.0;
    points_->reserve(std::min<std::size_t>(kMaxPoints, static_cast<std::size_t>(lifeSeconds * 120.0) + 2));
}

void TrailRenderer::Record() {
    const double now = Time::GameTime();
    const double lifeSeconds = std::max(0.0f, timeSeconds);
    // Points are oldest first: the expired ones are a prefix.
    const auto firstLive = std::find_if(points_->begin(), points_->end(), [&](const TrailPoint& point) {
        return now - point.createdGameTimeSeconds <= lifeSeconds;
    });
    points_->erase(points_->begin(), firstLive);

    if (!emitting || !(lifeSeconds > 0.0)) return;
    const Vector3 position = GetTransform().Position();
    const float minDistance = std::max(0.0f, minVertexDistanceUnits);
    if (!points_->empty() && glm::distance(points_->back().position, position) < minDistance) return;
    if (points_->size() >= kMaxPoints) points_->erase(points_->begin());
    points_->push_back({position, now});
}

}  // namespace engine
