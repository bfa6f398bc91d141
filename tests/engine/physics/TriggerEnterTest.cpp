/*
 * Checks when the physics world reports that a trigger and another collider begin to touch, who
 * hears of it and in what order. Tests place unit boxes, run frames and compare the shared
 * Enters() log, where an undisturbed touch leaves two entries, one from each side. The log is a
 * static that outlives a test: building PhysicsFixture clears it, and some tests clear it again to
 * look at a later phase alone. Comparisons are mostly of the exact sequence, so a stray, repeated
 * or reordered enter fails them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine {
namespace {

using testing::BodyKind;
using testing::BoxSpec;
using testing::Enters;
using testing::MakeBox;
using testing::PhysicsFixture;
using Log = std::vector<std::string>;

// One pairing of two overlapping boxes and whether it should report. The label also becomes the
// test's name, so labels must still differ after their punctuation has turned into underscores.
struct RuleCase {
    const char* label;
    bool triggerA;
    BodyKind bodyA;
    bool triggerB;
    BodyKind bodyB;
    bool reports;
};
// GoogleTest finds this overload through the argument's namespace and prints the label instead of
// the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.label; }

class TriggerRule : public ::testing::TestWithParam<RuleCase> {};

// The boxes are 1 wide and 0.5 apart, so they overlap in each case and only the flags decide. At
// least one side must be a trigger and at least one must have a body, kinematic or dynamic; the
// trigger and the body may sit on the same side or on different ones.
TEST_P(TriggerRule, anOverlappingPairReportsOnlyWithATriggerAndABody) {
    const RuleCase& c = GetParam();
    PhysicsFixture fixture;
    MakeBox({"A", {0, 0, 0}, c.triggerA, c.bodyA});
    MakeBox({"B", {0.5f, 0, 0}, c.triggerB, c.bodyB});
    // More than one step runs so that a second report of the same touch would show up too.
    fixture.driver.RunFrames(3);
    // A's entry comes first because its collider was made first, whichever side is the trigger.
    EXPECT_EQ(Enters(), (c.reports ? Log{"A<B", "B<A"} : Log{})) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    PairKinds, TriggerRule,
    ::testing::Values(RuleCase{"trigger + kinematic solid", true, BodyKind::None, false, BodyKind::Kinematic, true},
                      RuleCase{"kinematic trigger + static solid", true, BodyKind::Kinematic, false, BodyKind::None, true},
                      RuleCase{"kinematic trigger + kinematic trigger", true, BodyKind::Kinematic, true, BodyKind::Kinematic, true},
                      RuleCase{"dynamic solid + static trigger", false, BodyKind::Dynamic, true, BodyKind::None, true},
                      RuleCase{"static trigger + static solid", true, BodyKind::None, false, BodyKind::None, false},
                      RuleCase{"static trigger + static trigger", true, BodyKind::None, true, BodyKind::None, false},
                      RuleCase{"two static solids", false, BodyKind::None, false, BodyKind::None, false},
                      RuleCase{"kinematic solid + dynamic solid", false, BodyKind::Kinematic, false, BodyKind::Dynamic, false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
        std::string name;
        // GoogleTest takes only letters, digits and underscores in a parameter name, so "trigger +
        // kinematic solid" becomes "trigger___kinematic_solid". The cast is needed because isalnum
        // is undefined for negative char values.
        for (const char* c = info.param.label; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(TriggerEnter, aPairReportsOnceWhileTouchingAndAgainAfterSeparating) {
    PhysicsFixture fixture;
    MakeBox({"Wall", {0, 0, 0}, true});
    SceneObject& car = MakeBox({"Car", {5, 0, 0}, false, BodyKind::Kinematic});
    fixture.driver.RunFrames(2);
    EXPECT_TRUE(Enters().empty());

    car.GetTransform().SetPosition({0.9f, 0, 0});  // overlaps by 0.1
    // Five steps in contact must still give one enter per side.
    fixture.driver.RunFrames(5);
    EXPECT_EQ(Enters(), (Log{"Wall<Car", "Car<Wall"}));

    car.GetTransform().SetPosition({1.2f, 0, 0});  // 0.2 apart: separated
    // Steps run while the boxes are apart, so that the world sees the pair separate before the car
    // comes back.
    fixture.driver.RunFrames(2);
    car.GetTransform().SetPosition({0.5f, 0, 0});
    fixture.driver.RunFrames(2);
    EXPECT_EQ(Enters(), (Log{"Wall<Car", "Car<Wall", "Wall<Car", "Car<Wall"}));
}

// Unit boxes meet at a centre distance of 1. The two positions bracket that distance closely, so
// padding the shapes by a few hundredths would already fail the first check.
TEST(TriggerEnter, overlapStartsExactlyWhereTheBoxesMeet) {
    PhysicsFixture fixture;
    MakeBox({"Wall", {0, 0, 0}, true});
    SceneObject& car = MakeBox({"Car", {1.05f, 0, 0}, false, BodyKind::Kinematic});
    fixture.driver.RunFrames(2);
    EXPECT_TRUE(Enters().empty()) << "0.05 apart is not touching";
    car.GetTransform().SetPosition({0.99f, 0, 0});
    fixture.driver.RunFrames(1);
    EXPECT_EQ(Enters().size(), 2u) << "0.01 of overlap is touching";
}

TEST(TriggerEnter, deactivatingLeavesTheWorldAndReactivatingElsewhereReportsAFreshEnter) {
    PhysicsFixture fixture;
    MakeBox({"Recycler", {0, 0, 0}, true, BodyKind::Kinematic});
    MakeBox({"Other", {20, 0, 0}, true, BodyKind::Kinematic});
    SceneObject& pickup = MakeBox({"Pickup", {0.5f, 0, 0}, true});
    fixture.driver.RunFrames(2);
    EXPECT_EQ(Enters(), (Log{"Recycler<Pickup", "Pickup<Recycler"}));

    Enters().clear();
    pickup.SetActive(false);
    // Nothing is checked here, but the log is not cleared before the next comparison, so an enter
    // reported while the pickup is inactive would fail there.
    fixture.driver.RunFrames(2);
    pickup.GetTransform().SetPosition({20.5f, 0, 0});  // the pool places it somewhere else
    pickup.SetActive(true);
    fixture.driver.RunFrames(2);
    EXPECT_EQ(Enters(), (Log{"Other<Pickup", "Pickup<Other"}));

    Enters().clear();
    pickup.SetActive(false);
    // No step sees the pickup inactive, so the world must drop its contact at the call itself and
    // not by comparing one step with the next. Otherwise the old touch would count as continuing
    // and no enter would come.
    pickup.SetActive(true);  // retired and reused between two steps, still in the same volume
    fixture.driver.RunFrames(1);
    EXPECT_EQ(Enters(), (Log{"Other<Pickup", "Pickup<Other"}));
}

TEST(TriggerEnter, aColliderMadeOnAnInactiveObjectJoinsWhenTheObjectIsActivated) {
    PhysicsFixture fixture;
    MakeBox({"Car", {0, 0, 0}, false, BodyKind::Kinematic});
    SceneObject& pickup = SceneObject::Create("Pickup");
    pickup.SetActive(false);
    pickup.AddComponent<BoxCollider>().SetTrigger(true);
    pickup.AddComponent<testing::EnterRecorder>();
    fixture.driver.RunFrames(2);
    EXPECT_TRUE(Enters().empty());
    // Only the car is counted: the pickup has its collider component, but it has not joined the
    // world while its object is inactive.
    EXPECT_EQ(PhysicsWorld::Of(fixture.engine).ColliderCount(), 1u);

    pickup.SetActive(true);
    fixture.driver.RunFrames(1);
    EXPECT_EQ(Enters(), (Log{"Car<Pickup", "Pickup<Car"}));
}

TEST(TriggerEnter, aStaticColliderMovedByItsTransformIsFoundAtItsNewPlaceOnTheNextStep) {
    PhysicsFixture fixture;
    MakeBox({"Car", {0, 0, 0}, false, BodyKind::Kinematic});
    SceneObject& coin = MakeBox({"Coin", {10, 0, 0}, true});
    fixture.driver.RunFrames(2);
    // Only the transform is changed, and the car stands still. The step therefore has to pick up
    // the moved static collider before it looks for contacts, or the single frame below would
    // report nothing.
    coin.GetTransform().SetPosition({0, 0.5f, 0});
    fixture.driver.RunFrames(1);
    EXPECT_EQ(Enters(), (Log{"Car<Coin", "Coin<Car"}));
}

TEST(TriggerEnter, objectsStandingStillKeepTheirContactsAndMeetAgainAsSoonAsEitherMoves) {
    // A trigger riding a kinematic body and a static box are objects of their own, which the
    // world lets sleep while they stand still; their contacts must not go stale.
    PhysicsFixture fixture;
    SceneObject& car = MakeBox({"Car", {0, 0, 0}, true, BodyKind::Kinematic});
    SceneObject& wall = MakeBox({"Wall", {10, 0, 0}});
    PhysicsWorld& world = PhysicsWorld::Of(fixture.engine);
    fixture.driver.RunFrames(5);
    // An ASSERT, because the comparisons below are with the whole log and mean nothing if it did
    // not start empty.
    ASSERT_TRUE(Enters().empty());

    wall.GetTransform().SetPosition({0.5f, 0, 0});  // the static box moves onto the still car
    fixture.driver.RunFrames(1);
    EXPECT_EQ(Enters(), (Log{"Car<Wall", "Wall<Car"}));
    fixture.driver.RunFrames(10);  // both still: touching, and no second enter
    EXPECT_EQ(world.TouchingPairCount(), 1u);
    EXPECT_EQ(Enters().size(), 2u);

    wall.GetTransform().SetPosition({5, 0, 0});  // the box leaves, the car stays
    fixture.driver.RunFrames(3);
    EXPECT_EQ(world.TouchingPairCount(), 0u);
    car.GetTransform().SetPosition({4.5f, 0, 0});  // the car drives into the still box
    fixture.driver.RunFrames(1);
    // The log was not cleared, so it holds both meetings: the wall moving onto the car, then the
    // car moving onto the wall. The car is named first each time because it was created first, not
    // because it moved.
    EXPECT_EQ(Enters(), (Log{"Car<Wall", "Wall<Car", "Car<Wall", "Wall<Car"}));
    car.GetTransform().SetPosition({0, 0, 0});
    fixture.driver.RunFrames(3);
    EXPECT_EQ(world.TouchingPairCount(), 0u);
}

// All three contacts begin in the same step, so only the ordering rule decides the sequence. K is
// made last and is the only trigger, yet each pair starts with the entry of the older collider.
// The S boxes overlap one another as well, but as static solids they report nothing.
TEST(TriggerEnter, pairsAreReportedInCreationOrderOfTheColliders) {
    PhysicsFixture fixture;
    MakeBox({"S1", {0, 0, 0.2f}, false});
    MakeBox({"S2", {0, 0, -0.2f}, false});
    MakeBox({"S3", {0.2f, 0, 0}, false});
    MakeBox({"K", {0, 0, 0}, true, BodyKind::Kinematic});
    fixture.driver.RunFrames(1);
    EXPECT_EQ(Enters(), (Log{"S1<K", "K<S1", "S2<K", "K<S2", "S3<K", "K<S3"}));
}

// The recorder logs the enter before it runs the hook, so "Recycler<A" is there in both cases.
// Destroying the other box drops its own entry "A<Recycler", and the recycler goes on to meet B.
// Destroying the recycler ends everything after the first entry, including the pair with B.
TEST(TriggerEnter, destroyingEitherObjectInsideTheCallBackIsSafe) {
    struct Case {
        bool destroySelf;
        Log expected;
    };
    for (const Case& c : {Case{false, {"Recycler<A", "Recycler<B"}}, Case{true, {"Recycler<A"}}}) {
        PhysicsFixture fixture;
        SceneObject& recycler = MakeBox({"Recycler", {0, 0, 0}, true, BodyKind::Kinematic});
        MakeBox({"A", {0.3f, 0, 0}, false});
        MakeBox({"B", {-0.3f, 0, 0}, false});
        const bool destroySelf = c.destroySelf;
        recycler.GetComponent<testing::EnterRecorder>()->onEnter = [&recycler, destroySelf](Collider& other) {
            SceneObject::Destroy(destroySelf ? recycler : other.Owner());
        };
        fixture.driver.RunFrames(3);
        EXPECT_EQ(Enters(), c.expected) << (destroySelf ? "destroying itself" : "destroying the other");
        // Destroying itself leaves A and B; destroying the others leaves the recycler alone.
        EXPECT_EQ(PhysicsWorld::Of(fixture.engine).ColliderCount(), destroySelf ? 2u : 1u);
        // A and B are 0.6 apart and so still overlap when the recycler is gone, but two static
        // solids do not count as a touching pair.
        EXPECT_EQ(PhysicsWorld::Of(fixture.engine).TouchingPairCount(), 0u);
    }
}

TEST(TriggerEnter, aTriggerTouchingOnePartOfABodyNamesThatPart) {
    PhysicsFixture fixture;
    SceneObject& truck = SceneObject::Create("Truck");
    truck.AddComponent<Rigidbody>().SetUseGravity(false);
    // The parts have colliders but no body of their own; the body on the parent is what lets the
    // static gate report them. They cover x from -2.5 to -1.5, -0.5 to 0.5 and 1.5 to 2.5, so the
    // gaps let the gate touch one at a time. The truck itself has no recorder, so an enter sent to
    // it instead of to the part would be missing from the log.
    for (const auto& [name, x] : {std::pair{"Cab", -2.0f}, std::pair{"Trailer", 0.0f}, std::pair{"Tail", 2.0f}}) {
        SceneObject& part = SceneObject::Create(name);
        part.GetTransform().SetParent(&truck.GetTransform());
        part.GetTransform().SetLocalPosition({x, 0, 0});
        part.AddComponent<BoxCollider>();
        part.AddComponent<testing::EnterRecorder>();
    }
    SceneObject& gate = MakeBox({"Gate", {2.5f, 0, 0}, true});  // overlaps the tail only
    fixture.driver.RunFrames(2);
    EXPECT_EQ(Enters(), (Log{"Tail<Gate", "Gate<Tail"}));

    Enters().clear();
    // The gate now covers -3 to -2 and overlaps only the cab.
    gate.GetTransform().SetPosition({-2.5f, 0, 0});
    fixture.driver.RunFrames(2);
    EXPECT_EQ(Enters(), (Log{"Cab<Gate", "Gate<Cab"}));
}

TEST(TriggerEnter, aCarThatTurnsSolidInItsCallBackDoesNotReportTheSameTouchAgain) {
    PhysicsFixture fixture;
    MakeBox({"Player", {0, 0, 0}, true, BodyKind::Kinematic});
    SceneObject& car = MakeBox({"Traffic", {0.8f, 0, 0}, true, BodyKind::Kinematic});
    // This changes both the collider's kind and the body's kind while the touch is still being
    // reported. The player's box remains a trigger, so the pair stays valid and must be carried on
    // as the same contact, not started anew.
    car.GetComponent<testing::EnterRecorder>()->onEnter = [&car](Collider&) {
        car.GetComponent<BoxCollider>()->SetTrigger(false);
        car.GetComponent<Rigidbody>()->SetKinematic(false);
    };
    fixture.driver.RunFrames(5);  // the car floats (no gravity) and stays in the player's trigger
    EXPECT_EQ(Enters(), (Log{"Player<Traffic", "Traffic<Player"}));
    EXPECT_EQ(PhysicsWorld::Of(fixture.engine).TouchingPairCount(), 1u);
}

TEST(TriggerEnter, clonesOfATemplateEachGetTheirOwnBodyAndCollider) {
    PhysicsFixture fixture;
    MakeBox({"Player", {0, 0, 0}, false});
    SceneObject& carTemplate = SceneObject::CreateTemplate("Car");
    auto& body = carTemplate.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    carTemplate.AddComponent<BoxCollider>().SetTrigger(true);
    carTemplate.AddComponent<testing::EnterRecorder>();

    SceneObject& first = SceneObject::Instantiate(carTemplate, {0.6f, 0, 0}, Quaternion{1, 0, 0, 0});
    // The log takes names at the moment of the enter, so the clones are renamed before any frame
    // runs.
    first.SetName("Car1");
    SceneObject& second = SceneObject::Instantiate(carTemplate, {-0.6f, 0, 0}, Quaternion{1, 0, 0, 0});
    second.SetName("Car2");
    fixture.driver.RunFrames(2);
    // The clones are 1.2 apart, so each overlaps the player by 0.4 but they do not touch each
    // other.
    EXPECT_EQ(Enters(), (Log{"Player<Car1", "Car1<Player", "Player<Car2", "Car2<Player"}));
    // Two bodies and not three: the template's own body stays out of the world.
    EXPECT_EQ(PhysicsWorld::Of(fixture.engine).BodyCount(), 2u);
    EXPECT_TRUE(second.GetComponent<BoxCollider>()->IsTrigger());
    // The clone's collider must be tied to the body on the same clone, not to that of the template
    // or of the first clone.
    EXPECT_EQ(second.GetComponent<BoxCollider>()->Rigidbody(), second.GetComponent<Rigidbody>());
}

// Enters are ordered by creation, so the count must start afresh with each engine: a run's
// order may not depend on the runs before it in the process.
TEST(PhysicsCreationOrder, EachEngineNumbersItsBodiesAndCollidersFromOne) {
    // The second pass is the one that matters: a counter kept for the whole process would go on
    // from 3.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Engine engine;
        SceneObject& box = MakeBox({"box", {0.0f, 0.0f, 0.0f}, false, BodyKind::Dynamic});
        EXPECT_EQ(box.GetComponent<Rigidbody>()->CreationSequence(), 1u);
        // Bodies and colliders share one sequence, and MakeBox adds the body first, so the
        // collider gets 2.
        EXPECT_EQ(box.GetComponent<BoxCollider>()->CreationSequence(), 2u);
    }
}

}  // namespace
}  // namespace engine
