// The road under the follow camera on the real gameplay scene: across 200 segment changes, the
// recycler retires no segment or ground piece while the camera's view still holds it, and the
// active segments reach without a gap from under the camera to the fog's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::Bounds;
using engine::SceneObject;
using engine::Vector3;
using engine::Vector4;
using Access = GameManagerTestAccess;

constexpr float kRoadCheckedAheadOfCamera = 230.0f;  // the fog's end: beyond it the road melts into the sky

// False only when all eight corners lie beyond one of the six clip planes: a box that is
// merely near the view counts as seen, so the check errs towards failing.
bool InView(const engine::Matrix4& viewProjection, const Bounds& box) {
    std::array<int, 6> beyond{};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign{(corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f, (corner & 4) != 0 ? 1.0f : -1.0f};
        const Vector4 clip = viewProjection * Vector4(box.center + sign * box.extents, 1.0f);
        for (int axis = 0; axis < 3; ++axis) {
            if (clip[axis] < -clip.w) ++beyond[static_cast<std::size_t>(axis * 2)];
            if (clip[axis] > clip.w) ++beyond[static_cast<std::size_t>(axis * 2 + 1)];
        }
    }
    return std::none_of(beyond.begin(), beyond.end(), [](int count) { return count == 8; });
}

// The nearest z at which the camera's view meets the road's top (y = 0): the lower corners of
// the near and far planes, unprojected, give the lowest rays of the view.
float NearestRoadZInView(const engine::Matrix4& viewProjection) {
    const engine::Matrix4 inverse = glm::inverse(viewProjection);
    auto unproject = [&](float x, float depth) {
        const Vector4 world = inverse * Vector4(x, -1.0f, depth, 1.0f);
        return Vector3(world) / world.w;
    };
    float nearest = 1e30f;
    for (const float x : {-1.0f, 0.0f, 1.0f}) {
        const Vector3 from = unproject(x, -1.0f);
        const Vector3 to = unproject(x, 1.0f);
        if (from.y <= 0.0f || to.y >= 0.0f) continue;
        nearest = std::min(nearest, from.z + (to.z - from.z) * from.y / (from.y - to.y));
    }
    return nearest;
}

Bounds DrawnBounds(const SceneObject& object) {
    std::vector<engine::MeshRenderer*> renderers;
    object.GetComponentsInChildren(renderers, true);
    Bounds all = renderers.empty() ? Bounds{object.GetTransform().Position(), Vector3{0.0f}} : renderers.front()->WorldBounds();
    for (const engine::MeshRenderer* renderer : renderers) {
        const Bounds b = renderer->WorldBounds();
        all.Encapsulate(b.Min());
        all.Encapsulate(b.Max());
    }
    return all;
}

struct Watched {
    SceneObject* object = nullptr;
    bool isSegment = false;
    bool wasActive = false;
};

class RoadBehindCamera : public gametest::GameScenario, public ::testing::WithParamInterface<float> {
protected:
    // The segments and ground pieces in the pools now; pools only grow, so this is called
    // every frame.
    void Watch() {
        for (const auto& segment : Access::PathPool(Game())) Add(&segment->Owner(), true);
        for (const EnvironmentData& environment : Access::Environments(Game())) {
            for (const auto& piece : environment.listLeftGround) Add(piece.Get(), false);
            for (const auto& piece : environment.listRightGround) Add(piece.Get(), false);
        }
    }

    void Add(SceneObject* object, bool isSegment) {
        if (object == nullptr) return;
        for (const Watched& w : watched) {
            if (w.object == object) return;
        }
        watched.push_back({object, isSegment, object->ActiveInHierarchy()});
    }

    // The first z ahead of `fromZ` (up to `toZ`) that no active segment covers; toZ when none.
    float FirstUncoveredZ(float fromZ, float toZ) {
        std::vector<std::pair<float, float>> spans;
        const float half = Access::PathZLength(Game()) * 0.5f;
        for (const auto& segment : Access::PathPool(Game())) {
            if (!segment->Owner().ActiveInHierarchy()) continue;
            const float z = segment->GetTransform().Position().z;
            spans.emplace_back(z - half, z + half);
        }
        std::sort(spans.begin(), spans.end());
        float reached = fromZ;
        for (const auto& [rear, front] : spans) {
            if (rear > reached + 0.01f) break;
            reached = std::max(reached, front);
        }
        return std::min(reached, toZ);
    }

    std::vector<Watched> watched;
};

TEST_P(RoadBehindCamera, NothingInViewIsRetiredAndTheRoadHasNoGapAcross200SegmentChanges) {
    const float speed = GetParam();
    Open();
    Player().minMovingSpeed = speed;
    Player().maxMovingSpeed = speed;
    Player().speedIncreasingAmount = 0.0f;
    // The road's placement, not the car's luck: the car passes through traffic and pickups.
    Player().GetComponent<engine::MeshCollider>()->SetEnabled(false);
    Game().PlayingGame();
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);

    int segmentChanges = 0;
    int framesWithRetiredInView = 0;
    int framesWithGap = 0;
    for (int frame = 0; segmentChanges < 200 && frame < 60 * 60 * 10; ++frame) {
        Watch();
        driver.RunFrames(1);
        const engine::Matrix4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
        bool retiredInView = false;
        for (Watched& w : watched) {
            const bool active = w.object->ActiveInHierarchy();
            if (w.wasActive && !active) {
                if (w.isSegment) ++segmentChanges;
                if (InView(viewProjection, DrawnBounds(*w.object))) {
                    if (framesWithRetiredInView == 0 && !retiredInView) ADD_FAILURE() << w.object->Name() << " retired in view at frame " << frame << ", its front edge at z "
                        << DrawnBounds(*w.object).Max().z << ", the camera at z " << camera->GetTransform().Position().z;
                    retiredInView = true;
                }
            }
            w.wasActive = active;
        }
        framesWithRetiredInView += retiredInView ? 1 : 0;
        const float cameraZ = camera->GetTransform().Position().z;
        const float toZ = cameraZ + kRoadCheckedAheadOfCamera;
        const float uncovered = FirstUncoveredZ(NearestRoadZInView(viewProjection), toZ);
        if (uncovered < toZ) {
            if (framesWithGap == 0) ADD_FAILURE() << "no road from z " << uncovered << " at frame " << frame
                                               << ", the camera at z " << cameraZ;
            ++framesWithGap;
        }
    }
    EXPECT_EQ(segmentChanges, 200);
    EXPECT_EQ(framesWithRetiredInView, 0);
    EXPECT_EQ(framesWithGap, 0);
    EXPECT_EQ(Game().GameState(), GameState::Playing);
}

// The start ramp's speed and the top speed, where the follow camera trails furthest.
INSTANTIATE_TEST_SUITE_P(AtSpeeds, RoadBehindCamera, ::testing::Values(40.0f, 80.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "UnitsPerSecond" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
