/*
 * Drives rigid bodies through a headless engine at 50 steps per second and checks what gravity,
 * impulses, kinematic mode and transform edits do to them. A test builds the fixture first, makes
 * boxes with MakeBox, changes the body directly and lets RunFrames take the steps; results are
 * then read from both the body and the transform, so the sync between the two is tested as well.
 * MakeBox turns gravity off, so a test that needs a fall turns it on again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine {
namespace {

using testing::BodyKind;
using testing::Enters;
using testing::MakeBox;
using testing::PhysicsFixture;

// Compares axis by axis, so a failure names the axis that is off. A tolerance of 0 demands exact
// equality, and a NaN fails at any tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ".x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ".y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << ".z";
}

TEST(Rigidbody, aDynamicBodyFallsUnderGravityAndWritesItsTransform) {
    PhysicsFixture fixture;
    SceneObject& crate = MakeBox({"Crate", {2, 10, 3}, false, BodyKind::Dynamic});
    crate.GetComponent<Rigidbody>()->SetUseGravity(true);
    fixture.driver.RunFrames(50);  // one second

    // Semi-implicit Euler over 50 steps of 0.02 s: y drops by g * dt^2 * 50 * 51 / 2.
    const float drop = 9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f;
    // The drop is 9.81 * 0.0004 * 1275 = 5.003, so y ends near 4.997. The continuous formula g *
    // t^2 / 2 gives 4.905, far enough away for this tolerance to tell the two apart.
    ExpectNear(crate.GetTransform().Position(), {2, 10 - drop, 3}, 1e-3f, "position");
    ExpectNear(crate.GetComponent<Rigidbody>()->Velocity(), {0, -9.81f, 0}, 1e-3f, "velocity");
    ExpectNear(crate.GetTransform().EulerAngles(), {0, 0, 0}, 1e-3f, "rotation");
}

TEST(Rigidbody, aFallingBodyComesToRestOnAStaticCollider) {
    PhysicsFixture fixture;
    SceneObject& ground = SceneObject::Create("Ground");
    ground.AddComponent<BoxCollider>(Vector3{20, 1, 20});  // top face at y = 0.5
    SceneObject& crate = MakeBox({"Crate", {0, 3, 0}, false, BodyKind::Dynamic});
    crate.GetComponent<Rigidbody>()->SetUseGravity(true);
    fixture.driver.RunFrames(150);
    // The crate's half height of 0.5 on a top face at 0.5 puts its centre at 1.0. The fall of 2
    // units takes about 0.64 s, which leaves more than 2 of the 3 simulated seconds to settle.
    EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_NEAR(crate.GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.05f);
}

TEST(Rigidbody, anImpulseAtAPointGivesLinearAndAngularVelocityAtOnce) {
    PhysicsFixture fixture;
    SceneObject& car = MakeBox({"Car", {0, 0, 0}, false, BodyKind::Dynamic});
    auto& body = *car.GetComponent<Rigidbody>();
    body.SetMass(2.0f);
    fixture.driver.RunFrames(1);

    // Pushed forward above its centre: moves forward and pitches nose-down (about +x).
    body.AddForceAtPosition({0, 0, 4}, {0, 1, 0}, ForceMode::Impulse);
    // No step runs between the impulse and these checks, so the call itself must change the
    // velocity: 4 / mass 2 = 2. The torque is arm x force, (0,1,0) x (0,0,4) = (4,0,0), hence a
    // positive spin about x and none about y or z.
    ExpectNear(body.Velocity(), {0, 0, 2}, 1e-5f, "velocity");
    const Vector3 spin = body.AngularVelocity();
    EXPECT_GT(spin.x, 0.1f);
    EXPECT_NEAR(spin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(spin.z, 0.0f, 1e-5f);

    body.AddTorque({0, 3, 0}, ForceMode::Impulse);
    EXPECT_GT(body.AngularVelocity().y, 0.1f);

    fixture.driver.RunFrames(1);
    // One step at 2 units per second moves the car 2 * 0.02 = 0.04.
    EXPECT_NEAR(car.GetTransform().Position().z, 0.04f, 1e-4f);
    EXPECT_GT(car.GetTransform().LocalRotation().x, 0.0f) << "the transform takes the body's rotation";
}

TEST(Rigidbody, aKinematicBodyIgnoresForcesAndFollowsItsTransform) {
    PhysicsFixture fixture;
    SceneObject& car = MakeBox({"Car", {0, 0, 0}, false, BodyKind::Kinematic});
    auto& body = *car.GetComponent<Rigidbody>();
    // Gravity is left on so that kinematic mode alone has to keep the body in place.
    body.SetUseGravity(true);
    body.AddForceAtPosition({0, 50, 0}, {0, 1, 0}, ForceMode::Impulse);
    body.AddTorque({0, 10, 0}, ForceMode::Impulse);
    car.GetTransform().SetPosition({1, 2, 3});
    fixture.driver.RunFrames(5);
    ExpectNear(car.GetTransform().Position(), {1, 2, 3}, 0.0f, "position");
    ExpectNear(body.Velocity(), {0, 0, 0}, 0.0f, "velocity");
}

TEST(Rigidbody, turningDynamicAtRunTimeStartsFromWhereTheKinematicBodyStood) {
    PhysicsFixture fixture;
    SceneObject& car = MakeBox({"Car", {0, 0, 0}, true, BodyKind::Kinematic});
    auto& body = *car.GetComponent<Rigidbody>();
    body.SetUseGravity(true);
    fixture.driver.RunFrames(2);
    car.GetTransform().SetPosition({3, 2, 1});
    car.GetTransform().SetEulerAngles({0, 30, 0});
    // Steps run after the move so that the kinematic body already stands at the new pose when it
    // turns dynamic.
    fixture.driver.RunFrames(2);

    // As a hit car does: solid, physics takes over, and an impulse in the same call.
    car.GetComponent<BoxCollider>()->SetTrigger(false);
    // This has to come before the impulse, since a kinematic body ignores forces.
    body.SetKinematic(false);
    // Pushing at the car's own position gives no lever arm, so the 30 degree heading must survive
    // the step below.
    body.AddForceAtPosition({0, 0, 1}, car.GetTransform().Position(), ForceMode::Impulse);
    ExpectNear(body.Velocity(), {0, 0, 1}, 1e-5f, "velocity right after the impulse");

    fixture.driver.RunFrames(1);
    const Vector3 position = car.GetTransform().Position();
    EXPECT_NEAR(position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(position.z, 1.02f, 1e-5f);
    // One step of gravity lowers y by 9.81 * 0.02 * 0.02 = 0.0039, to about 1.996, so the two
    // bounds admit one step's fall but not a jump.
    EXPECT_LT(position.y, 2.0f);
    EXPECT_GT(position.y, 1.99f);
    EXPECT_NEAR(car.GetTransform().EulerAngles().y, 30.0f, 1e-3f);
}

TEST(Rigidbody, settingTheTransformOfADynamicBodyMovesItAndKeepsItsVelocity) {
    PhysicsFixture fixture;
    SceneObject& crate = MakeBox({"Crate", {0, 0, 0}, false, BodyKind::Dynamic});
    auto& body = *crate.GetComponent<Rigidbody>();
    body.SetVelocity({0, 0, 5});
    fixture.driver.RunFrames(2);
    crate.GetTransform().SetPosition({10, 0, 0});
    fixture.driver.RunFrames(1);
    // The first two steps carried z to 0.2, but the new position resets it to 0; the one step
    // after that adds 5 * 0.02 = 0.1.
    ExpectNear(crate.GetTransform().Position(), {10, 0, 0.1f}, 1e-4f, "position");
    ExpectNear(body.Velocity(), {0, 0, 5}, 1e-4f, "velocity");
}

TEST(Rigidbody, badValuesAreRefusedWithAMessageAndChangeNothing) {
    PhysicsFixture fixture;
    SceneObject& crate = MakeBox({"Crate", {0, 0, 0}, false, BodyKind::Dynamic});
    auto& body = *crate.GetComponent<Rigidbody>();
    // A valid mass comes first, so that the check below can tell a refused value from one that was
    // stored.
    body.SetMass(3.0f);
    LogCapture log;
    body.SetMass(0.0f);
    body.SetMass(-1.0f);
    body.AddForce({std::nanf(""), 0, 0}, ForceMode::Impulse);
    body.SetVelocity({0, INFINITY, 0});
    EXPECT_EQ(body.Mass(), 3.0f);
    EXPECT_TRUE(log.Contains("physics: rigid body on 'Crate' refused mass 0"));
    EXPECT_TRUE(log.Contains("ignored a force that is not finite"));
    // Steps run so that a NaN or infinity that had got into the body would reach the position and
    // fail the exact comparison.
    fixture.driver.RunFrames(2);
    ExpectNear(crate.GetTransform().Position(), {0, 0, 0}, 0.0f, "position");
}

// Records what a routine waiting for the physics step sees when it resumes.
class StepWaiter : public Component {
public:
    std::vector<std::string> events;
    // Runs up to the co_await as soon as it is started, which is why the test finds "waiting"
    // before any frame. The height logged on resuming shows whether the step had already moved the
    // object; the text is cut to five characters, so 5.300000 becomes "5.300".
    Routine WaitForStep() {
        events.push_back("waiting");
        co_await WaitForFixedUpdate();
        events.push_back("resumed at y " + std::to_string(GetTransform().Position().y).substr(0, 5));
    }

protected:
    // Writes to the same list as the routine, so the list shows which of the two ran first.
    void OnTriggerEnter(Collider&) override { events.push_back("trigger enter"); }
};

TEST(Rigidbody, aRoutineWaitingForThePhysicsStepResumesAfterTheStepAndItsTriggerEnters) {
    PhysicsFixture fixture;
    MakeBox({"Wall", {0, 5, 0}, true});
    SceneObject& crate = MakeBox({"Crate", {0, 5.5f, 0}, false, BodyKind::Dynamic});
    // The crate already overlaps the wall, so the first step reports the enter. That step also
    // moves it by -10 * 0.02 to 5.3; a routine resumed too early would log 5.500.
    crate.GetComponent<Rigidbody>()->SetVelocity({0, -10, 0});
    auto& waiter = crate.AddComponent<StepWaiter>();
    waiter.StartRoutine(waiter.WaitForStep());
    EXPECT_EQ(waiter.events, std::vector<std::string>{"waiting"});
    fixture.driver.RunFrames(1);
    EXPECT_EQ(waiter.events, (std::vector<std::string>{"waiting", "trigger enter", "resumed at y 5.300"}));
}

}  // namespace
}  // namespace engine
