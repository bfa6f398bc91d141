#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

float TrailRenderer::PointAgeSeconds(const TrailPoint& point) const {
    return static_cast<float>(Time::GameTime() - point.createdGameTimeSeconds);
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
