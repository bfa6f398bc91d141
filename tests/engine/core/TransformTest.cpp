/*
 * Checks how a transform turns between world and local values: angles, directions, positions and
 * the effect of a parent. Each test makes its own Engine before any object, since Create takes no
 * engine and uses the current one. Angles that were set are compared exactly, while values that
 * come out of rotation arithmetic go through ExpectNear.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, EulerAnglesThatWereSetReadBackExactlyInZeroTo360) {
    Engine engine;
    Transform& t = SceneObject::Create("car").GetTransform();
    struct Case { Vector3 set; Vector3 read; };
    // Whole turns are added or taken away until a value lies from 0 up to but not including 360:
    // -25 reads 335, 370 reads 10, -90 reads 270 and 360 reads 0.
    const Case cases[] = {
        {{0, 25, 0}, {0, 25, 0}},
        {{0, -25, 0}, {0, 335, 0}},
        {{10, 370, -90}, {10, 10, 270}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -0.0f, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        t.SetEulerAngles(c.set);
        EXPECT_EQ(t.EulerAngles(), c.read) << c.set.y;
        EXPECT_EQ(t.LocalEulerAngles(), c.read);
    }
}

TEST(Transform, EulerAnglesOfAComputedRotationAreDerivedAndInRange) {
    Engine engine;
    Transform& t = SceneObject::Create().GetTransform();
    // Only a rotation is given, so the angles have to be worked back from it; -40 comes out as
    // 320, and rounding calls for a tolerance.
    t.SetRotation(math::FromEulerDegrees({30, -40, 15}));
    ExpectNear(t.EulerAngles(), {30, 320, 15});
}

TEST(Transform, PositiveYawTurnsForwardTowardsRightInALeftHandedWorld) {
    Engine engine;
    Transform& t = SceneObject::Create().GetTransform();
    ExpectNear(t.Forward(), {0, 0, 1});
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    t.SetEulerAngles({0, -90, 0});
    ExpectNear(t.Forward(), {-1, 0, 0});
    t.SetEulerAngles({90, 0, 0});  // positive pitch looks down
    ExpectNear(t.Forward(), {0, -1, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPlacementAndChildrenAreReachableByIndex) {
    Engine engine;
    SceneObject& parent = SceneObject::Create("parent");
    parent.GetTransform().SetPosition({10, 0, 5});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = SceneObject::Create("child");
    child.GetTransform().SetPosition({10, 0, 7});

    // The child lies (0, 0, 2) from the parent in world space. Undoing the parent's yaw of 90
    // gives (-2, 0, 0), and dividing by its scale of 2 gives the local (-1, 0, 0).
    child.GetTransform().SetParent(&parent.GetTransform());
    ExpectNear(child.GetTransform().Position(), {10, 0, 7});
    ExpectNear(child.GetTransform().LocalPosition(), {-1, 0, 0});  // 2 ahead in world is 1 to the left locally
    ExpectNear(child.GetTransform().Forward(), {0, 0, 1});
    ASSERT_EQ(parent.GetTransform().ChildCount(), 1u);
    EXPECT_EQ(&parent.GetTransform().GetChild(0), &child.GetTransform());
    EXPECT_THROW(parent.GetTransform().GetChild(1), std::out_of_range) << "past the last child: an error, never a stray read";

    // The child keeps its local (-1, 0, 0), which the parent's scale and yaw turn back into (0, 0,
    // 2) from the new origin.
    parent.GetTransform().SetPosition({0, 0, 0});
    ExpectNear(child.GetTransform().Position(), {0, 0, 2});

    // Without a parent the child becomes a root of the scene again, hence two roots at the end.
    child.GetTransform().SetParent(nullptr);
    ExpectNear(child.GetTransform().Position(), {0, 0, 2});
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 2u);
}

TEST(Transform, SettingWorldPositionOfAChildAccountsForTheParent) {
    Engine engine;
    SceneObject& parent = SceneObject::Create();
    parent.GetTransform().SetPosition({0, 0, 100});
    SceneObject& child = SceneObject::Create();
    child.GetTransform().SetParent(&parent.GetTransform());
    child.GetTransform().SetPosition({1, 2, 3});
    // The parent has no rotation or scale, so only its position is taken off: 3 - 100 = -97.
    ExpectNear(child.GetTransform().LocalPosition(), {1, 2, -97});
    ExpectNear(child.GetTransform().TransformPoint({0, 0, 1}), {1, 2, 4});
}

}  // namespace
}  // namespace engine
