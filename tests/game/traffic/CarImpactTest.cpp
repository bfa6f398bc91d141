// A traffic car in a run: waiting for the approaching player, the impact (impulse on the next
// physics step, damage through the player's lock-out, sound), flashing with the pooled fire,
// and putting itself away when fallen, on "Respawn" and off-screen during Revive.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "tests/game/VehicleTestRig.h"
#include "tests/game/traffic/TrafficTestCars.h"

namespace {

using engine::Vector3;
using traffictest::AddTrafficCar;
using traffictest::TrafficCar;

class TrafficInRun : public vehicletest::VehicleScenario {
protected:
    // Plays until the ramp is over and a car 20 ahead in the car's lane is reached.
    TrafficCar HitCarAhead(float playerSpeed) {
        // Set before Play so that the run starts with this speed; the impact's strength depends on
        // it.
        player->minMovingSpeed = playerSpeed;
        Play();
        driver.RunSeconds(1.0);
        TrafficCar traffic = AddTrafficCar(CarPosition() + Vector3{0.0f, 0.0f, 20.0f});
        driver.RunFrames(2);  // its reset
        // At 40 units a second the 20 units take about 0.5 s, or 30 frames, so 120 is a generous
        // limit. EXPECT is used because ASSERT can't leave a function that returns a value.
        EXPECT_TRUE(driver.RunUntil([&] { return traffic.car->IsImpact(); }, 120));
        return traffic;
    }
    TrafficCar NewCarInPlace(const Vector3& position) {
        TrafficCar traffic = AddTrafficCar(position);
        driver.RunFrames(2);
        return traffic;
    }
};

TEST_F(TrafficInRun, ACarEightyAheadWaitsUntilTheDrivingPlayerIsWithinFifty) {
    TrafficCar traffic = NewCarInPlace({0.0f, 0.0f, 80.0f});
    traffic.car->StartMoving(15.0f, 50.0f);
    Play();
    float previousDistance = 80.0f;
    // A call that finds the car moved returns before it updates previousDistance, which therefore
    // keeps the distance of the frame before.
    ASSERT_TRUE(driver.RunUntil([&] {
        if (traffic.Position().z != 80.0f) return true;
        previousDistance = 80.0f - CarPosition().z;
        return false;
    }, 240));
    // It starts in the frame whose measurement is within 50, and not a frame earlier.
    EXPECT_LE(80.0f - CarPosition().z, 50.0f);
    EXPECT_GT(previousDistance, 50.0f);
    const float z = traffic.Position().z;
    driver.RunFrames(60);
    EXPECT_NEAR(traffic.Position().z - z, 15.0f, 0.01f);
    EXPECT_EQ(traffic.Position().x, 0.0f);
}

TEST_F(TrafficInRun, TheImpactThrowsTheCarAwayAndUpOnTheNextPhysicsStepScaledByThePlayersSpeed) {
    TrafficCar traffic = HitCarAhead(60.0f);
    EXPECT_FALSE(traffic.body->IsKinematic());
    EXPECT_FALSE(traffic.collider->IsTrigger());
    // The touch comes from a physics step; the impulse follows once that step is over, when
    // the car has become a dynamic body.
    // 60 x 0.75 / mass 1 = 45 along the direction away from the player, and 45 up.
    const Vector3 velocity = traffic.body->Velocity();
    EXPECT_NEAR(velocity.y, 45.0f, 0.5f);
    EXPECT_NEAR(std::hypot(velocity.x, velocity.z), 45.0f, 0.5f);
    // With a horizontal length of 45, more than 40 along z leaves at most about 20.6 sideways, so
    // the car flies mainly forwards.
    EXPECT_GT(velocity.z, 40.0f);
    EXPECT_GT(glm::length(traffic.body->AngularVelocity()), 0.0f);
    driver.RunFrames(30);
    EXPECT_GT(traffic.Position().y, 5.0f);
}

TEST_F(TrafficInRun, AHitCostsFiveToTenHealthAndASecondCarWithinTheLockOutCostsNothing) {
    TrafficCar first = HitCarAhead(40.0f);
    const float afterFirst = player->CurrentHealth();
    EXPECT_GE(30.0f - afterFirst, 5.0f);
    EXPECT_LE(30.0f - afterFirst, 10.0f);
    EXPECT_EQ(OneShots("hitCar"), 1);

    const double firstHit = engine::Time::GameTime();
    // At 40 units a second the 8 units take 0.2 s, or 12 frames, so the second touch falls within
    // the 0.5 s checked below.
    TrafficCar second = NewCarInPlace(CarPosition() + Vector3{0.0f, 0.0f, 8.0f});
    ASSERT_TRUE(driver.RunUntil([&] { return second.car->IsImpact(); }, 20));
    EXPECT_LT(engine::Time::GameTime() - firstHit, 0.5);
    EXPECT_EQ(player->CurrentHealth(), afterFirst);
    EXPECT_EQ(OneShots("hitCar"), 2);  // it still plays its sound, flies and burns
    driver.RunSeconds(0.3);
    EXPECT_NE(second.car->GetTransform().ChildCount(), 0u);
    (void)first;
}

TEST_F(TrafficInRun, AFatalHitThrowsThePlayersCarUpAlongItsHeading) {
    // Leaves 5 of the 30 health, the least a hit costs, so the coming impact is fatal whatever its
    // exact damage.
    player->TakeDamage(25.0f);
    // Waits out the lock-out from that damage; otherwise the impact would cost nothing and the
    // player would live.
    driver.RunSeconds(0.6);
    TrafficCar traffic = HitCarAhead(40.0f);
    ASSERT_EQ(player->PlayerState(), PlayerState::Die);
    const Vector3 velocity = carBody->Velocity();
    // 14.1421 is 20 divided by the square root of 2: equal parts up and along z make a speed of 20
    // at 45 degrees.
    EXPECT_NEAR(velocity.y, 14.1421f, 0.5f);
    EXPECT_NEAR(velocity.z, 14.1421f, 0.5f);
    driver.RunFrames(20);
    EXPECT_GT(CarPosition().y, 1.0f);
    (void)traffic;
}

TEST_F(TrafficInRun, AHitCarFlashesSevenTimesWithThePooledFireRidingOnIt) {
    // Differs from the white shown right after the impact, so that a flash can be told from it.
    const engine::Color flash{1.0f, 0.0f, 0.0f, 1.0f};
    game->carFlashingColor = flash;
    TrafficCar traffic = HitCarAhead(40.0f);
    EXPECT_EQ(traffic.Color(), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(traffic.car->GetTransform().ChildCount(), 0u);
    int flashes = 0;
    engine::Color last = traffic.Color();
    for (int frame = 0; frame < 180; ++frame) {
        driver.RunFrames(1);
        // Counts the change into the flash colour, so a flash that is held over several frames
        // counts once.
        if (traffic.Color() == flash && !(last == flash)) ++flashes;
        last = traffic.Color();
    }
    EXPECT_EQ(flashes, 7);
    EXPECT_EQ(last, game->carBurningColor);
    ASSERT_EQ(traffic.car->GetTransform().ChildCount(), 1u);
    EXPECT_NE(traffic.car->GetTransform().GetChild(0).Owner().GetComponent<engine::ParticleSystem>(), nullptr);
}

TEST_F(TrafficInRun, PuttingAwayABurningCarSendsItsFireBackToThePoolAndRestoresItsColour) {
    TrafficCar traffic = HitCarAhead(40.0f);
    driver.RunSeconds(0.5);
    ASSERT_EQ(traffic.car->GetTransform().ChildCount(), 1u);
    // Taken while the fire still rides on the car; afterwards it has no parent and can't be
    // reached through the car.
    engine::SceneObject& fire = traffic.car->GetTransform().GetChild(0).Owner();
    // The car is in flight, so the box is large: at 40 x 0.75 = 30 units a second, two frames
    // carry it at most about 1 unit up and 1 away, inside the half size of 5.
    AddTriggerBox("Respawn", traffic.Position(), Vector3{10.0f});
    driver.RunFrames(2);
    EXPECT_FALSE(traffic.car->Owner().ActiveSelf());
    EXPECT_FALSE(fire.ActiveSelf());
    EXPECT_EQ(fire.GetTransform().Parent(), nullptr);
    EXPECT_EQ(traffic.Color(), traffictest::kTrafficColor);
}

TEST_F(TrafficInRun, ACarTouchedWhenTheGameIsOverFliesAndBurnsButDealsNoDamage) {
    Play();
    driver.RunSeconds(1.0);
    game->GameOver();
    TrafficCar traffic = NewCarInPlace(CarPosition() + Vector3{0.0f, 0.0f, 10.0f});
    player->GetTransform().SetPosition(traffic.Position());  // the wreck is pushed onto it
    driver.RunFrames(2);
    EXPECT_TRUE(traffic.car->IsImpact());
    EXPECT_FALSE(traffic.body->IsKinematic());
    // Still the full 30, and no sound either, unlike a hit within the lock-out, which plays one.
    EXPECT_EQ(player->CurrentHealth(), 30.0f);
    EXPECT_EQ(OneShots("hitCar"), 0);
}

TEST_F(TrafficInRun, DuringPlayingACarAtMinusThreeIsPutAwayAndOneAtMinusTwoPointNineIsNot) {
    Play();
    struct Case {
        float y;
        bool putAway;
    };
    for (const Case& c : {Case{-2.9f, false}, Case{-3.0f, true}, Case{-10.0f, true}}) {
        // Created at road height and lowered after its reset, so the height is what decides; -3
        // itself already counts as fallen.
        TrafficCar traffic = NewCarInPlace({20.0f, 0.0f, 200.0f});  // off the player's way
        traffic.car->GetTransform().SetPosition({20.0f, c.y, 200.0f});
        driver.RunFrames(1);
        EXPECT_EQ(!traffic.car->Owner().ActiveSelf(), c.putAway) << "y = " << c.y;
    }
}

TEST_F(TrafficInRun, DuringReviveOnlyCarsPastTheTopOrRightOfTheViewArePutAway) {
    Play();
    driver.RunFrames(2);
    game->Revive();
    const engine::Camera& camera = *engine::Camera::Main();
    const engine::Transform& view = camera.GetTransform();
    const float depth = 40.0f;
    const float halfHeight = depth * std::tan(glm::radians(camera.fieldOfViewDegrees * 0.5f));
    const float halfWidth = halfHeight * camera.Aspect();
    struct Case {
        float x, y;
        bool putAway;
    };
    // Viewport coordinates run from 0 to 1 across the view. The car at 1.05 stays and those at
    // 1.15 go, so there is a margin past the edge; being past the left or bottom doesn't count.
    for (const Case& c : {Case{0.5f, 1.15f, true}, Case{1.15f, 0.5f, true}, Case{-0.5f, 0.5f, false},
                          Case{0.5f, -0.5f, false}, Case{0.5f, 1.05f, false}}) {
        // Turns viewport coordinates into a world point: 0.5 is the middle, and x = 1.15 gives
        // 0.65 x 2 = 1.3 half widths to the right.
        const Vector3 world = view.Position() + view.Forward() * depth + view.Right() * ((c.x - 0.5f) * 2.0f * halfWidth) +
                              view.Up() * ((c.y - 0.5f) * 2.0f * halfHeight);
        TrafficCar traffic = AddTrafficCar(world);
        ASSERT_NEAR(camera.WorldToViewportPoint(world).x, c.x, 1e-3f);
        ASSERT_NEAR(camera.WorldToViewportPoint(world).y, c.y, 1e-3f);
        driver.RunFrames(2);
        EXPECT_EQ(!traffic.car->Owner().ActiveSelf(), c.putAway) << c.x << ", " << c.y;
    }
}

}  // namespace
