// The player's car on the move: steering from the primary pointer with the half-screen rule or
// from a gamepad, the yaw limit, trails, the side walls and their easing, and the speed ramp and
// steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/services/ObjectPool.h"
#include "tests/game/VehicleTestRig.h"
#include "tests/support/AllocationCount.h"

namespace {

using engine::Vector3;
using vehicletest::kLeftHalf;
using vehicletest::kMiddle;
using vehicletest::kRightHalf;

class PlayerSteering : public vehicletest::VehicleScenario {
protected:
    PlayerSteering() {
        Play();
        driver.RunSeconds(1.0);  // the start ramp is over: 40 units/s
    }
};

TEST_F(PlayerSteering, APointerAtTheExactMiddleOfTheScreenSteersLeft) {
    driver.HoldPointer(kMiddle);
    driver.RunFrames(3);
    EXPECT_LT(Yaw(), 0.0f);
    EXPECT_LT(player->MovingDirection().x, 0.0f);
}

TEST_F(PlayerSteering, HoldingTheRightHalfTurnsAt40DegreesASecondAndTheClampLandsExactlyOn25) {
    driver.HoldPointer(kRightHalf);
    driver.RunFrames(31);  // the first held frame steers too: 30 steps of 40/60 degrees
    EXPECT_NEAR(Yaw(), 20.0f, 0.7f);
    std::vector<float> yaws;
    for (int frame = 0; frame < 30; ++frame) {
        driver.RunFrames(1);
        yaws.push_back(Yaw());
    }
    // The yaw passes 25 by less than one step for one frame, then is set back to exactly 25.
    auto past = std::find_if(yaws.begin(), yaws.end(), [](float yaw) { return yaw > 25.0f; });
    ASSERT_NE(past, yaws.end());
    EXPECT_LT(*past, 25.0f + 40.0f / 60.0f + 1e-4f);
    for (auto later = past + 1; later != yaws.end(); ++later) EXPECT_EQ(*later, 25.0f);
    EXPECT_NEAR(player->MovingDirection().x, std::sin(glm::radians(25.0f)), 1e-5f);
}

TEST_F(PlayerSteering, ReleasingKeepsTheCarTurnedAndLeavesTheTrailsBehindInTheWorld) {
    EXPECT_EQ(player->LeftTrail(), nullptr);
    driver.HoldPointer(kLeftHalf);
    driver.RunFrames(20);
    ASSERT_NE(player->LeftTrail(), nullptr);
    ASSERT_NE(player->RightTrail(), nullptr);
    engine::Ref<engine::SceneObject> left{player->LeftTrail()};
    EXPECT_EQ(left->GetTransform().Parent(), &player->GetTransform());
    EXPECT_NE(left->GetComponent<engine::TrailRenderer>(), nullptr);

    driver.ReleasePointer();
    driver.RunFrames(1);
    EXPECT_EQ(player->LeftTrail(), nullptr);
    EXPECT_EQ(player->RightTrail(), nullptr);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->GetTransform().Parent(), nullptr);
    const Vector3 trailAtRelease = left->GetTransform().Position();
    const float yawAtRelease = Yaw();
    const Vector3 before = CarPosition();
    driver.RunFrames(30);
    EXPECT_EQ(Yaw(), yawAtRelease);
    EXPECT_LT(CarPosition().x, before.x);  // still diagonal, to the left
    EXPECT_GT(CarPosition().z, before.z);
    EXPECT_EQ(left->GetTransform().Position(), trailAtRelease);
    // Once its points have faded, a trail left behind is put away, and the next steering start
    // takes it again, recording afresh from the car.
    driver.RunSeconds(5.0);
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->ActiveInHierarchy());
    driver.HoldPointer(kLeftHalf);
    driver.RunFrames(20);
    ASSERT_NE(player->LeftTrail(), nullptr);
    EXPECT_TRUE(player->LeftTrail() == left.Get() || player->RightTrail() == left.Get())
        << "a faded trail is reused rather than a new one made";
    EXPECT_TRUE(left->ActiveInHierarchy());
    EXPECT_EQ(left->GetTransform().Parent(), &player->GetTransform());
    const auto* ribbon = left->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_TRUE(ribbon->emitting);
    ASSERT_FALSE(ribbon->Points().empty());
    EXPECT_LT(glm::distance(ribbon->Points().back().position, left->GetTransform().Position()), 1.0f)
        << "the reused trail starts at the car, not where it faded";
}

// Steering started as often as the frames allow (a press, a release, a press...) lays a fresh
// pair of trails each time: the pool the car filled while the scene loaded holds every pair
// still fading, and the scene has room for the ones left on the road, so none of it allocates.
TEST_F(PlayerSteering, TappingEveryOtherFrameLaysFreshTrailsWithoutGrowingTheTrailPool) {
    const std::size_t growths = pool::GrowthsAfterFill();
    std::set<engine::SceneObject*> laid;
    std::size_t mostAtOnce = 0;
    int allocations = 0;  // laying, leaving and putting away trails, the most at once included
    for (int frame = 0; frame < 4 * 60; ++frame) {  // three times as long as a trail takes to fade
        if (frame % 2 == 0) {
            driver.HoldPointer(kLeftHalf);
        } else {
            driver.ReleasePointer();
        }
        {
            const CountedAllocations counted;
            driver.RunFrames(1);
            allocations += counted.Count();
        }
        if (player->LeftTrail() != nullptr) laid.insert({player->LeftTrail(), player->RightTrail()});
        mostAtOnce = std::max<std::size_t>(
            mostAtOnce, std::count_if(laid.begin(), laid.end(), [](engine::SceneObject* t) { return t->ActiveInHierarchy(); }));
    }
    EXPECT_EQ(pool::GrowthsAfterFill(), growths) << "the trail pool cloned in play";
    EXPECT_GT(mostAtOnce, 60u) << "a pair every other frame for the 1.2 s a trail fades";
    EXPECT_EQ(allocations, 0);
}

TEST_F(PlayerSteering, PointerInputOutsidePlayingIsIgnored) {
    game->GameOver();
    const Vector3 before = CarPosition();
    driver.HoldPointer(kLeftHalf);
    driver.RunFrames(10);
    EXPECT_EQ(Yaw(), 0.0f);
    EXPECT_EQ(CarPosition(), before);
    EXPECT_EQ(player->LeftTrail(), nullptr);
}

TEST_F(PlayerSteering, TheLeftWallEasesTheCarStraightAndBlocksLeftUntilThePlayerSteersRight) {
    driver.HoldPointer(kLeftHalf);
    driver.RunFrames(30);  // about -20 degrees
    const float yawAtWall = Yaw();
    ASSERT_LT(yawAtWall, -15.0f);
    engine::SceneObject& wall = AddTriggerBox("LeftWall", CarPosition(), Vector3{4.0f, 4.0f, 400.0f});
    driver.RunFrames(1);  // the contact, and the first easing step
    ASSERT_TRUE(player->HitLeftWall());
    ASSERT_TRUE(player->TouchDisable());
    EXPECT_EQ(player->LeftTrail(), nullptr);
    EXPECT_EQ(player->MovingDirection(), engine::math::kForward);

    // Easing at 40 degrees per second, straight ahead; the held pointer has no effect at all.
    const float yawEasing = Yaw();
    const float x = CarPosition().x;
    driver.RunFrames(6);
    EXPECT_NEAR(Yaw() - yawEasing, 4.0f, 1e-3f);
    EXPECT_EQ(CarPosition().x, x);
    EXPECT_EQ(player->LeftTrail(), nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return !player->TouchDisable(); }, 60));
    EXPECT_EQ(player->GetTransform().EulerAngles(), Vector3{0.0f});

    // Straight again: holding left lays trails but does not turn the car.
    driver.RunFrames(10);
    EXPECT_NE(player->LeftTrail(), nullptr);
    EXPECT_EQ(Yaw(), 0.0f);

    // Touching the left wall again without steering right starts no second easing.
    wall.SetActive(false);
    driver.RunFrames(2);
    wall.GetTransform().SetPosition(CarPosition());
    wall.SetActive(true);
    driver.RunFrames(2);
    EXPECT_FALSE(player->TouchDisable());

    // The first frame on the right half clears the block and turns right.
    driver.HoldPointer(kRightHalf);
    driver.RunFrames(1);
    EXPECT_FALSE(player->HitLeftWall());
    EXPECT_GT(Yaw(), 0.0f);
}

TEST_F(PlayerSteering, TheRightWallEasesBackFromTheOtherSide) {
    driver.HoldPointer(kRightHalf);
    driver.RunFrames(15);
    driver.ReleasePointer();
    AddTriggerBox("RightWall", CarPosition(), Vector3{4.0f, 4.0f, 400.0f});
    driver.RunFrames(1);
    ASSERT_TRUE(player->HitRightWall());
    ASSERT_TRUE(driver.RunUntil([&] { return !player->TouchDisable(); }, 60));
    EXPECT_EQ(Yaw(), 0.0f);
    EXPECT_FALSE(player->HitLeftWall());
}

TEST_F(PlayerSteering, APressThatBeginsOnTheInterfaceDoesNotSteerUntilItIsReleased) {
    engine.AddSubsystem(std::make_unique<engine::UiInput>());
    engine::SceneObject& hud = engine::SceneObject::Create("HUD");
    hud.AddComponent<engine::Canvas>();
    engine::RectTransform& pause = engine::RectTransform::CreateUiObject("PauseButton", &hud.GetTransform());
    pause.anchorMin = pause.anchorMax = {0.0f, 1.0f};  // top-left corner
    pause.pivot = {0.0f, 1.0f};
    pause.sizeDelta = {300.0f, 300.0f};
    pause.Owner().AddComponent<engine::Image>();
    driver.RunFrames(1);

    driver.HoldPointer({100.0f, 1800.0f});  // on the control, in the left half
    driver.RunFrames(10);
    EXPECT_EQ(Yaw(), 0.0f);
    EXPECT_EQ(player->LeftTrail(), nullptr);
    driver.HoldPointer(kLeftHalf);  // sliding off it keeps the press the interface's
    driver.RunFrames(5);
    EXPECT_EQ(Yaw(), 0.0f);

    driver.ReleasePointer();
    driver.RunFrames(1);
    driver.HoldPointer(kLeftHalf);  // a new press beside the interface steers
    driver.RunFrames(5);
    EXPECT_LT(Yaw(), 0.0f);
}

TEST_F(PlayerSteering, AGamepadSteersLikeAHeldHalfUnlessAPointerIsHeldAndLettingGoEndsTheTrails) {
    engine::GamepadSnapshot pads;
    pads.attached = 1;
    pads.leftStickX = -1.0f;
    driver.SetGamepads(pads);
    driver.RunFrames(31);
    EXPECT_NEAR(Yaw(), -20.0f, 0.7f) << "40 degrees a second, as a finger on the left half";
    ASSERT_NE(player->LeftTrail(), nullptr);

    driver.HoldPointer(kRightHalf);  // a finger wins over the stick
    driver.RunFrames(30);
    EXPECT_NEAR(Yaw(), 0.0f, 0.7f);
    driver.ReleasePointer();
    driver.RunFrames(1);  // the finger's release ends the trails; the stick lays them again
    driver.RunFrames(1);
    EXPECT_NE(player->LeftTrail(), nullptr);
    EXPECT_LT(Yaw(), 0.0f);

    engine::Ref<engine::SceneObject> trail{player->LeftTrail()};
    pads.leftStickX = 0.0f;
    driver.SetGamepads(pads);
    driver.RunFrames(1);
    EXPECT_EQ(player->LeftTrail(), nullptr);
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->GetTransform().Parent(), nullptr) << "left behind in the world";
    const float yawLetGo = Yaw();
    pads.Hold(engine::GamepadButton::DpadRight);
    driver.SetGamepads(pads);
    driver.RunFrames(15);
    EXPECT_NEAR(Yaw(), yawLetGo + 10.0f, 0.7f) << "the d-pad steers as well";

    game->GameOver();
    driver.RunFrames(1);
    const float yawOver = Yaw();
    driver.RunFrames(10);
    EXPECT_EQ(Yaw(), yawOver) << "outside a run the pad steers nothing";
}

class PlayerSpeed : public vehicletest::VehicleScenario {};

TEST_F(PlayerSpeed, TheRampReaches40InOneSecondAndEachMultipleOf60AddsOneStep) {
    EXPECT_EQ(player->MovingSpeed(), 0.0f);
    Play();
    EXPECT_GT(player->MovingSpeed(), 0.0f);
    EXPECT_LT(player->MovingSpeed(), 1.0f);
    driver.RunSeconds(1.0);
    EXPECT_EQ(player->MovingSpeed(), 40.0f);

    Score().Reset();  // score 0 is a multiple of everything but never counts
    driver.RunFrames(1);
    EXPECT_EQ(player->MovingSpeed(), 40.0f);

    SetScore(60);
    driver.RunFrames(1);
    EXPECT_EQ(player->MovingSpeed(), 45.0f);
    driver.RunFrames(30);  // the score stays at 60: one increase
    EXPECT_EQ(player->MovingSpeed(), 45.0f);
}

TEST_F(PlayerSpeed, StepsThatOvershootTheMaximumStillCountAndThenStop) {
    player->speedIncreasingAmount = 7.0f;
    Play();
    driver.RunSeconds(1.0);
    std::vector<float> speeds;
    for (int multiple = 1; multiple <= 8; ++multiple) {
        SetScore(60 * multiple);
        driver.RunFrames(1);
        speeds.push_back(player->MovingSpeed());
    }
    EXPECT_EQ(speeds, (std::vector<float>{47.0f, 54.0f, 61.0f, 68.0f, 75.0f, 82.0f, 82.0f, 82.0f}));
}

TEST_F(PlayerSpeed, ASurvivingTimeOfZeroGivesNoIncreasesInsteadOfDividingByZero) {
    player->survivingTime = 0;
    Play();
    driver.RunSeconds(1.0);
    SetScore(60);
    driver.RunFrames(2);
    EXPECT_EQ(player->MovingSpeed(), 40.0f);
}

}  // namespace
