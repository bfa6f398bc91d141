/*
 * Checks both forms of SmoothDamp, for a float and for a Vector3, which move a value toward a
 * target like a critically damped spring. Each call returns the new value and updates the velocity
 * passed by reference, so a caller keeps that velocity from one step to the next. Only the last
 * test needs an engine, because it leaves out the time step.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/render/SmoothDamp.h"

namespace engine {
namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// Expected values worked out in double precision from the same closed form.
TEST(SmoothDampTest, OneStepMatchesTheCriticallyDampedFormula) {
    struct Case {
        const char* name;
        // A finite maxSpeed limits the distance acted on to maxSpeed * smoothTime. In the last row
        // that is 10 * 1 = 10, so a target of 100 gives the same results as the first row.
        float current, target, velocity, smoothTime, maxSpeed, deltaTime;
        float expectedValue, expectedVelocity;
    } cases[] = {
        {"from rest, long step", 0, 10, 0, 1.0f, kNoLimit, 0.1f, 0.17263406f, 3.27578865f},
        {"from rest, one frame", 0, 10, 0, 0.3f, kNoLimit, 1 / 60.0f, 0.05592010f, 6.62938660f},
        {"moving away, one frame", 5, -5, 2, 0.15f, kNoLimit, 1 / 60.0f, 4.81618617f, -22.48615628f},
        {"speed limit: target 100 acts like 10", 0, 100, 0, 1.0f, 10.0f, 0.1f, 0.17263406f, 3.27578865f},
    };
    // First row worked out: the rate is 2 / smoothTime = 2 and the decay over 0.1 s about 0.819,
    // so the value is 10 - 12 * 0.819, about 0.17.
    for (const Case& c : cases) {
        // A copy, because the call overwrites it and the vector form below must start from the
        // same velocity.
        float velocity = c.velocity;
        const float value = SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
        EXPECT_NEAR(value, c.expectedValue, 2e-5f) << c.name;
        EXPECT_NEAR(velocity, c.expectedVelocity, 2e-4f) << c.name;

        Vector3 velocity3(c.velocity, 0, 0);
        const Vector3 value3 = SmoothDamp(Vector3(c.current, 0, 0), Vector3(c.target, 0, 0), velocity3, c.smoothTime,
                                          c.maxSpeed, c.deltaTime);
        EXPECT_NEAR(value3.x, c.expectedValue, 2e-5f) << c.name << " (vector)";
        EXPECT_NEAR(velocity3.x, c.expectedVelocity, 2e-4f) << c.name << " (vector)";
    }
}

TEST(SmoothDampTest, ConvergesOnTheTargetWithoutEverPassingIt) {
    const float smoothTime = 0.15f;
    float value = 0.0f, velocity = 0.0f;
    Vector3 point(0.0f), pointVelocity(0.0f);
    const Vector3 goal(3, -4, 12);
    float previousValue = value;
    float previousDistance = glm::length(goal);
    // 120 frames are 2 s, about 13 smoothing times, long enough for both values to settle within
    // the final tolerance.
    for (int frame = 0; frame < 120; ++frame) {
        value = SmoothDamp(value, 10.0f, velocity, smoothTime, kNoLimit, 1 / 60.0f);
        point = SmoothDamp(point, goal, pointVelocity, smoothTime, kNoLimit, 1 / 60.0f);
        ASSERT_LE(value, 10.0f) << "frame " << frame;
        ASSERT_GE(value, previousValue) << "frame " << frame;
        const float distance = glm::length(goal - point);
        ASSERT_LE(distance, previousDistance + 1e-6f) << "frame " << frame;
        // The point starts at the origin, so `goal` is also its direction of travel. The remaining
        // offset keeps a non-negative dot product with it until the point passes the goal; the
        // slack is for rounding.
        ASSERT_GE(glm::dot(goal - point, goal), -1e-4f) << "frame " << frame << ": past the goal";
        previousValue = value;
        previousDistance = distance;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(glm::length(goal - point), 0.0f, 1e-3f);
}

TEST(SmoothDampTest, AStepThatWouldOvershootStopsAtTheTargetWithZeroVelocity) {
    float velocity = 100.0f;
    // At speed 100 the step would carry 9.99 past 10. Exact equality demands that the result is
    // set to the target, and the zero velocity keeps the next step from flying on.
    EXPECT_EQ(SmoothDamp(9.99f, 10.0f, velocity, 0.3f, kNoLimit, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    Vector3 velocity3(0, 0, 100);
    EXPECT_EQ(SmoothDamp(Vector3(1, 2, 9.99f), Vector3(1, 2, 10), velocity3, 0.3f, kNoLimit, 0.1f), Vector3(1, 2, 10));
    EXPECT_EQ(velocity3, Vector3(0.0f));
}

TEST(SmoothDampTest, APausedFrameLeavesValueAndVelocityAlone) {
    float velocity = 4.0f;
    // The value is already on its target, so deriving velocity as distance over time would be 0 /
    // 0. The old velocity must survive for when time resumes.
    EXPECT_EQ(SmoothDamp(10.0f, 10.0f, velocity, 0.15f, kNoLimit, 0.0f), 10.0f);
    EXPECT_EQ(velocity, 4.0f);
    Vector3 velocity3(1, 2, 3);
    EXPECT_EQ(SmoothDamp(Vector3(5), Vector3(5), velocity3, 0.15f, kNoLimit, 0.0f), Vector3(5));
    EXPECT_EQ(velocity3, Vector3(1, 2, 3));
}

TEST(SmoothDampTest, TheStepDefaultsToTheFramesDeltaTime) {
    Engine engine;
    HeadlessDriver driver(engine, 0.1);
    // A frame must run first so that a delta time of 0.1 s is in place. The call then matches the
    // first row of the table and shares its expected value.
    driver.RunFrames(1);
    float velocity = 0.0f;
    EXPECT_NEAR(SmoothDamp(0.0f, 10.0f, velocity, 1.0f), 0.17263406f, 2e-5f);
}

}  // namespace
}  // namespace engine
