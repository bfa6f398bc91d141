// The follow camera: the z distance to the car at start, drawn forward only, never sideways,
// still outside Playing.

#include "game/player/CameraController.h"

#include <gtest/gtest.h>

#include "tests/game/VehicleTestRig.h"

namespace {

using engine::Vector3;

using Rig = vehicletest::VehicleRig;
constexpr float kBehind = Rig::kCarStart.z - Rig::kCameraStart.z;  // the scene's distance

// The rig's camera, where the gameplay scene places it, with a follow camera; `aheadOfCar`
// moves it that far in front of the car before the start steps.
class FollowCamera : public ::testing::Test {
protected:
    explicit FollowCamera(float aheadOfCar = -kBehind)
        : rig(1.0 / 60.0, [this, aheadOfCar](Rig&) {
              engine::Camera* camera = engine::Camera::Main();
              camera->GetTransform().SetPosition(Rig::kCameraStart + Vector3{0.0f, 0.0f, kBehind + aheadOfCar});
              follow = &camera->Owner().AddComponent<CameraController>();
          }) {}
    Vector3 CameraPosition() const { return follow->GetTransform().Position(); }

    CameraController* follow = nullptr;
    vehicletest::VehicleRig rig;
};

TEST_F(FollowCamera, ItKeepsItsStartingDistanceAndFollowsOnlyAlongTheRoad) {
    EXPECT_EQ(follow->OriginalZDistance(), kBehind);
    rig.Play();
    rig.driver.RunSeconds(1.0);
    rig.driver.HoldPointer(vehicletest::kLeftHalf);  // the car swerves; the camera does not
    rig.driver.RunSeconds(1.0);
    rig.driver.HoldPointer(vehicletest::kRightHalf);
    rig.driver.RunSeconds(1.5);
    ASSERT_GT(std::abs(rig.CarPosition().x), 1.0f);
    EXPECT_EQ(CameraPosition().x, 0.0f);
    EXPECT_EQ(CameraPosition().y, Rig::kCameraStart.y);
    // Smoothed at 0.15 s behind a car at 40 units/s: a few units more than the start distance.
    const float distance = rig.CarPosition().z - CameraPosition().z;
    EXPECT_GT(distance, kBehind);
    EXPECT_LT(distance, kBehind + 40.0f * 0.4f);
}

TEST_F(FollowCamera, ItHoldsStillOutsidePlaying) {
    rig.player->GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    rig.driver.RunFrames(30);  // Prepare
    EXPECT_EQ(CameraPosition(), Rig::kCameraStart);
    rig.Play();
    rig.driver.RunFrames(5);
    rig.game->GameOver();
    const Vector3 stopped = CameraPosition();
    rig.driver.RunFrames(30);
    EXPECT_EQ(CameraPosition(), stopped);
}

TEST_F(FollowCamera, ACameraCloserThanItsStartingDistanceIsDrawnForwardNotBack) {
    rig.Play();
    rig.player->GetTransform().SetPosition(Vector3{0.0f, 0.0f, Rig::kCameraStart.z + 4.0f});  // 4 ahead of the camera
    rig.player->minMovingSpeed = 0.0f;
    rig.driver.RunFrames(10);
    EXPECT_GT(CameraPosition().z, Rig::kCameraStart.z);
}

class FollowCameraAhead : public FollowCamera {
protected:
    FollowCameraAhead() : FollowCamera(10.0f) {}
};

TEST_F(FollowCameraAhead, ACameraAheadOfTheCarStillGetsAPositiveDistanceAndMovesForward) {
    EXPECT_EQ(follow->OriginalZDistance(), 10.0f);
    const float startZ = CameraPosition().z;
    rig.Play();
    rig.driver.RunSeconds(0.5);
    EXPECT_GT(CameraPosition().z, startZ);
}

}  // namespace
