/*
 * Checks when a TrailRenderer adds points, when it drops them, and that they are stored as world
 * positions. A Mover shifts the object by a fixed step per frame, and the trail records afterwards
 * in the same frame, so exact positions and counts can be predicted. Points run from oldest to
 * newest.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

// Moves its object along +z every frame, before the trail records in LateUpdate.
class Mover : public Component {
public:
    float unitsPerFrame = 1.0f;

protected:
    // Moves per frame, not per second, so positions after N frames are simple multiples of the
    // step.
    void Update() override { GetTransform().Translate({0, 0, unitsPerFrame}); }
};

class TrailRendererTest : public ::testing::Test {
protected:
    TrailRenderer& MakeMovingTrail(float unitsPerFrame) {
        SceneObject& object = SceneObject::Create("Trail");
        object.AddComponent<Mover>().unitsPerFrame = unitsPerFrame;
        auto& trail = object.AddComponent<TrailRenderer>();
        // Half a second is 30 frames at the driver's default rate, which sets the point counts
        // expected in the tests.
        trail.timeSeconds = 0.5f;
        return trail;
    }

    Engine engine;
    HeadlessDriver driver{engine};
};

TEST_F(TrailRendererTest, TheTrailRecordsWorldPositionsAndDropsPointsOlderThanItsTime) {
    TrailRenderer& trail = MakeMovingTrail(1.0f);
    driver.RunFrames(120);

    const auto points = trail.Points();
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(static_cast<double>(points.size()), 30.0, 1.0) << "half a second of frames";
    for (const TrailPoint& point : points) EXPECT_LE(trail.PointAgeSeconds(point), 0.5f + 1e-6f);
    // Frame 120 put the object at z = 120. The trail would end at 119 if it recorded before the
    // move.
    EXPECT_EQ(points.back().position, Vector3(0, 0, 120)) << "the newest point is where the object is";
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_EQ(points[i].position.z - points[i - 1].position.z, 1.0f) << "oldest first";
    }
}

TEST_F(TrailRendererTest, PointsAreOnlyAddedOnceTheObjectHasMovedTheMinimumDistance) {
    TrailRenderer& trail = MakeMovingTrail(0.04f);
    trail.minVertexDistanceUnits = 0.1f;
    driver.RunFrames(20);  // a point on the first frame, then one every third (0.12 units)
    // Two steps cover 0.08, below the 0.1 minimum, and three cover 0.12. Points therefore fall on
    // frames 1, 4, 7, 10, 13, 16 and 19, which makes 7.
    EXPECT_EQ(trail.Points().size(), 7u);
    for (std::size_t i = 1; i < trail.Points().size(); ++i) {
        EXPECT_GE(glm::distance(trail.Points()[i].position, trail.Points()[i - 1].position), 0.1f - 1e-5f);
    }
}

TEST_F(TrailRendererTest, AStoppedTrailFadesOutAndClearOrReactivationEmptiesIt) {
    TrailRenderer& trail = MakeMovingTrail(1.0f);
    driver.RunFrames(10);
    trail.emitting = false;
    // Ten frames are 0.17 s, within the half-second life. The thirty that follow bring even the
    // newest point to 0.67 s, so the trail must be empty.
    driver.RunFrames(10);
    EXPECT_FALSE(trail.Points().empty()) << "recorded points live out their time";
    driver.RunFrames(30);
    EXPECT_TRUE(trail.Points().empty());

    trail.emitting = true;
    driver.RunFrames(5);
    trail.Owner().SetActive(false);
    trail.Owner().SetActive(true);
    // No frame has run since the object was switched back on, so the emptying happens through the
    // switch itself and not through ageing.
    EXPECT_TRUE(trail.Points().empty()) << "a reused trail does not streak from its old place";
    driver.RunFrames(5);
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(TrailRendererTest, ADetachedTrailKeepsItsPointsWhereTheyWere) {
    SceneObject& car = SceneObject::Create("Car");
    car.AddComponent<Mover>();
    SceneObject& trailObject = SceneObject::Create("Trail");
    trailObject.GetTransform().SetParent(&car.GetTransform());
    // Set after parenting, so the trail sits one unit to the side of the car and follows it.
    trailObject.GetTransform().SetLocalPosition({-1, 0, 0});
    auto& trail = trailObject.AddComponent<TrailRenderer>();
    driver.RunFrames(3);
    EXPECT_EQ(trail.Points().back().position, Vector3(-1, 0, 3));

    // From here the car drives on alone. The three recorded points stay at z = 1, 2 and 3, so the
    // oldest is still at z = 1; points kept relative to an object would have shifted.
    trailObject.GetTransform().SetParent(nullptr);
    driver.RunFrames(3);
    EXPECT_EQ(trail.Points().size(), 3u) << "the detached trail no longer moves, so it adds nothing";
    EXPECT_EQ(trail.Points().front().position, Vector3(-1, 0, 1));
}

}  // namespace
}  // namespace engine
