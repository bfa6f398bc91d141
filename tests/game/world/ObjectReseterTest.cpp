// The recycler on the real gameplay scene: what its volume retires, the segments it has
// placed, and how it follows the player's car.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "game/world/ObjectReseter.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using Access = GameManagerTestAccess;

class Recycler : public gametest::GameScenario {
protected:
    void SetUp() override {
        Open();
        recycler = SceneObject::Find("ObjectReseter")->GetComponent<ObjectReseter>();
        ASSERT_NE(recycler, nullptr);
    }
    Vector3 RecyclerPosition() const { return recycler->GetTransform().Position(); }
    float PathPosZ() { return Access::PathPos(Game()).z; }

    // An object in the recycler's volume: colliders on `children` child nodes, or on the root.
    SceneObject& MakeTouching(const char* name, const char* tag, int children) {
        SceneObject& object = SceneObject::Create(name);
        object.SetTag(tag);
        object.GetTransform().SetPosition(RecyclerPosition());
        if (children == 0) object.AddComponent<engine::BoxCollider>(Vector3{1.0f});
        for (int i = 0; i < children; ++i) {
            SceneObject& child = SceneObject::Create("Part");
            child.GetTransform().SetParent(&object.GetTransform(), false);
            child.GetTransform().SetLocalPosition(Vector3{static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
            child.AddComponent<engine::BoxCollider>(Vector3{1.0f});
        }
        return object;
    }
    void Step() { driver.RunFrames(3); }  // at least one physics step

    ObjectReseter* recycler = nullptr;
};

TEST_F(Recycler, ASegmentTouchingWithSeveralCollidersIsRetiredOnceAndReplacedOnce) {
    const float before = PathPosZ();
    SceneObject& segment = MakeTouching("Segment", "Finish", 3);
    Step();
    EXPECT_FALSE(segment.ActiveSelf());
    EXPECT_EQ(recycler->CurrentObject(), &segment);
    EXPECT_FLOAT_EQ(PathPosZ(), before + Access::PathZLength(Game()));  // works outside Playing too
}

TEST_F(Recycler, AParentTouchedTwiceInARowIsRetiredOnceUntilAnotherParentComesBetween) {
    const float length = Access::PathZLength(Game());
    const float before = PathPosZ();
    SceneObject& segment = MakeTouching("Segment", "Finish", 1);
    Step();
    ASSERT_FALSE(segment.ActiveSelf());
    segment.SetActive(true);  // back in the volume: a new contact of the same parent
    Step();
    EXPECT_TRUE(segment.ActiveSelf());
    EXPECT_FLOAT_EQ(PathPosZ(), before + length);

    SceneObject& car = MakeTouching("CarWithBody", "Untagged", 1);  // parented, not a segment
    Step();
    EXPECT_FALSE(car.ActiveSelf());
    EXPECT_FLOAT_EQ(PathPosZ(), before + length);
    segment.SetActive(false);
    segment.SetActive(true);
    Step();
    EXPECT_FALSE(segment.ActiveSelf());
    EXPECT_FLOAT_EQ(PathPosZ(), before + 2.0f * length);
}

TEST_F(Recycler, AColliderWithoutAParentIsRetiredWithoutATagTest) {
    const float before = PathPosZ();
    SceneObject& rootCollider = MakeTouching("SegmentWithRootCollider", "Finish", 0);
    SceneObject& other = MakeTouching("Pickup", "Untagged", 0);
    other.GetTransform().Translate(Vector3{4.0f, 0.0f, 0.0f});
    Step();
    EXPECT_FALSE(rootCollider.ActiveSelf());
    EXPECT_FALSE(other.ActiveSelf());
    EXPECT_FLOAT_EQ(PathPosZ(), before);  // no new segment for a root collider
    EXPECT_EQ(recycler->CurrentObject(), nullptr);
}

TEST_F(Recycler, ItFollowsTheCarOnlyWhilePlaying) {
    const Vector3 start = RecyclerPosition();
    const float distance = Player().GetTransform().Position().z - start.z;
    EXPECT_FLOAT_EQ(recycler->OriginalZDistance(), distance);

    Player().GetTransform().Translate(Vector3{0.0f, 0.0f, 4.0f});  // in Prepare
    driver.RunFrames(1);
    EXPECT_EQ(RecyclerPosition(), start);

    Player().minMovingSpeed = 0.0f;  // the car stands; the test moves it
    Game().PlayingGame();
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(RecyclerPosition().z, start.z + 4.0f);  // the 4 units it fell behind
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(RecyclerPosition().z, start.z + 4.0f);  // the car has not moved: a step of 0
    EXPECT_EQ(RecyclerPosition().x, start.x);
    EXPECT_EQ(RecyclerPosition().y, start.y);

    for (void (GameManager::*stop)() : {&GameManager::Revive, &GameManager::GameOver}) {
        (Game().*stop)();
        const Vector3 held = RecyclerPosition();
        Player().GetTransform().Translate(Vector3{0.0f, 0.0f, 10.0f});
        driver.RunFrames(5);
        EXPECT_EQ(RecyclerPosition(), held);
    }
}

TEST_F(Recycler, WhilePlayingEachRetiredSegmentIsReplacedByOneAhead) {
    Game().PlayingGame();
    const float length = Access::PathZLength(Game());
    for (int second = 1; second <= 12; ++second) {
        driver.RunSeconds(1.0);
        int active = 0;
        for (const auto& segment : Access::PathPool(Game())) active += segment->Owner().ActiveInHierarchy() ? 1 : 0;
        EXPECT_EQ(active, 6) << "second " << second;
        // pathPos stays one road's length ahead of the segments in use.
        float lastZ = -1e9f;
        for (const auto& segment : Access::PathPool(Game())) {
            if (segment->Owner().ActiveInHierarchy()) lastZ = std::max(lastZ, segment->GetTransform().Position().z);
        }
        EXPECT_FLOAT_EQ(PathPosZ(), lastZ + length) << "second " << second;
    }
    // The scene's own segment was retired behind the car and, first in the pool, laid again ahead.
    EXPECT_GT(Road().firstPath->GetTransform().Position().z, 0.0f);
}

}  // namespace
