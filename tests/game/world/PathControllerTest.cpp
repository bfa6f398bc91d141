// A road segment's filling on the real gameplay scene: spots, distances, one object per
// frame, and retirement on a "Respawn" contact.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "content/GameplayLayout.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/services/ObjectPool.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using Access = GameManagerTestAccess;

// Fills one road segment through CreateObjects and reads the outcome back from the object pools:
// active members are the placed objects, and their positions are matched to the segment's spots.
// The tick is fixed by the tests, so a given tick gives a repeatable layout. Positions are
// compared exactly, which holds only while the segment and the placed objects stay still.
class PathFilling : public gametest::GameScenario {
protected:
    void SetUp() override {
        // Set before the scene opens, so that no seed is drawn from the real clock.
        engine::Random::SetTickSourceForTesting(&gametest::FixedTick);
        Open();
        // Far behind, so that the placed cars wait where they were put.
        Player().GetTransform().SetPosition(engine::Vector3{0.0f, 0.0f, -1000.0f});
        segment = Road().firstPath->GetComponent<PathController>();
        // World positions are copied once here; an index into this list is what the two SpotOf
        // functions return.
        for (const auto& spot : segment->paths) spots.push_back(spot->GetTransform().Position());
    }

    // Works for pools of components and pools of scene objects alike, since ObjectOf yields the
    // object behind either. Positions come in pool order, not in order of placement, and inactive
    // members are skipped.
    template <class Pool>
    static std::vector<Vector3> ActivePositions(const Pool& pool) {
        std::vector<Vector3> positions;
        for (const auto& member : pool) {
            SceneObject& object = pool::ObjectOf(*member.Get());
            if (object.ActiveInHierarchy()) positions.push_back(object.GetTransform().Position());
        }
        return positions;
    }
    std::vector<Vector3> Cars() { return ActivePositions(Access::CarPool(Game())); }
    std::vector<Vector3> MoneyPacks() { return ActivePositions(Access::MoneyPackPool(Game())); }
    std::vector<Vector3> HealthPacks() { return ActivePositions(Access::HealthPackPool(Game())); }
    // Counts over the controller's pools for the whole scene, not for one segment, so tests that
    // reuse it must put earlier objects away first.
    std::size_t Placed() { return Cars().size() + MoneyPacks().size() + HealthPacks().size(); }

    // The spot a car stands off: same lane and height, 3 to a quarter of the stripe away along z.
    int SpotOfCar(const Vector3& car) const {
        const float maxLength = 0.25f * content::layout::kSpotStripeLength;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const float dz = std::fabs(car.z - spots[i].z);
            if (car.x == spots[i].x && car.y == spots[i].y && dz >= 3.0f && dz <= maxLength) return static_cast<int>(i);
        }
        return -1;
    }
    // A pickup sits exactly one unit above its spot, with no offset along the road; -1 means no
    // spot matches.
    int SpotOfPickup(const Vector3& pack) const {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            if (pack == spots[i] + Vector3{0.0f, 1.0f, 0.0f}) return static_cast<int>(i);
        }
        return -1;
    }

    PathController* segment = nullptr;
    std::vector<Vector3> spots;
};

TEST_F(PathFilling, ThreeCarsAndBothPickupsStandOnFiveDistinctSpotsOnePerFrame) {
    ASSERT_EQ(spots.size(), 6u);
    for (std::int32_t tick : {1000, 2001, 30002, 400003}) {
        gametest::fixedTick = tick;
        // The previous tick's objects are put away, so that Placed() counts from zero in each
        // round.
        for (const auto& car : Access::CarPool(Game())) car->Owner().SetActive(false);
        for (const auto& pack : Access::MoneyPackPool(Game())) pack->SetActive(false);
        for (const auto& pack : Access::HealthPackPool(Game())) pack->SetActive(false);

        // Chances of 1 make both pickups certain: one object in the call and four in the next four
        // frames make five.
        segment->CreateObjects(3, 1.0f, 1.0f);
        EXPECT_EQ(Placed(), 1u) << "the first object inside the call";
        for (std::size_t frame = 1; frame <= 4; ++frame) {
            driver.RunFrames(1);
            EXPECT_EQ(Placed(), 1u + frame) << "frame " << frame;
        }
        // Extra frames show that nothing follows the fifth object.
        driver.RunFrames(3);
        ASSERT_EQ(Cars().size(), 3u);
        ASSERT_EQ(MoneyPacks().size(), 1u);
        ASSERT_EQ(HealthPacks().size(), 1u);
        // Two objects sharing a spot would collapse into one entry and leave fewer than five. A -1
        // would also count as an entry, hence the separate check for it.
        std::set<int> used;
        for (const Vector3& car : Cars()) used.insert(SpotOfCar(car));
        used.insert(SpotOfPickup(MoneyPacks()[0]));
        used.insert(SpotOfPickup(HealthPacks()[0]));
        EXPECT_EQ(used.count(-1), 0u) << "an object off every spot, tick " << tick;
        EXPECT_EQ(used.size(), 5u) << "tick " << tick;
        EXPECT_EQ(segment->FreeSpots().size(), 1u);
    }
}

TEST_F(PathFilling, CarsStandBetweenThreeAndAQuarterOfTheSpotMeshInFrontOrBehind) {
    int ahead = 0;
    int behind = 0;
    for (int round = 0; round < 40; ++round) {
        // A different tick for each round varies the seed, from 0 up to 7919 x 39 = 308841.
        gametest::fixedTick = 7919 * round;
        for (const auto& car : Access::CarPool(Game())) car->Owner().SetActive(false);
        segment->CreateObjects(1, 0.0f, 0.0f);
        ASSERT_EQ(Cars().size(), 1u);
        const Vector3 car = Cars()[0];
        const int spot = SpotOfCar(car);
        // Must stop the test on -1, because the index is cast to an unsigned type on the next
        // line.
        ASSERT_GE(spot, 0) << "round " << round;
        (car.z > spots[static_cast<std::size_t>(spot)].z ? ahead : behind) += 1;
        driver.RunFrames(2);
    }
    // Only asks that both directions occur within the 40 rounds, not that they are evenly split.
    EXPECT_GT(ahead, 0);
    EXPECT_GT(behind, 0);
}

TEST_F(PathFilling, WithoutCarsThePickupTestsRunInsideTheCall) {
    segment->CreateObjects(0, 1.0f, 1.0f);
    EXPECT_EQ(MoneyPacks().size(), 1u);
    driver.RunFrames(1);
    EXPECT_EQ(HealthPacks().size(), 1u);

    // With no money pack the health test follows in the same call; a chance of 0 places nothing.
    for (const auto& pack : Access::HealthPackPool(Game())) pack->SetActive(false);
    // The health pack was put away above, so the one counted next is new and was placed before any
    // frame ran.
    segment->CreateObjects(0, 0.0f, 1.0f);
    EXPECT_EQ(HealthPacks().size(), 1u);
    EXPECT_EQ(MoneyPacks().size(), 1u);  // the earlier one
}

TEST_F(PathFilling, AFillingThatRunsOutOfSpotsEndsInsteadOfReadingPastThem) {
    // Ten cars are asked for but there are six spots: the cars use them all, and the pickups find
    // none left even at a chance of 1.
    segment->CreateObjects(10, 1.0f, 1.0f);
    driver.RunFrames(15);
    EXPECT_EQ(Cars().size(), 6u);
    EXPECT_TRUE(MoneyPacks().empty());
    EXPECT_TRUE(HealthPacks().empty());
    EXPECT_TRUE(segment->FreeSpots().empty());
}

TEST_F(PathFilling, TwoSegmentsFilledInTheSameMillisecondReseedAlike) {
    PathController& other = *Access::PathPool(Game())[1].Get();
    const Vector3 offset = other.GetTransform().Position() - segment->GetTransform().Position();
    // No frame runs and the tick does not change between the two calls, so both fillings start
    // from the same seed. The tick's actual value does not matter here.
    segment->CreateObjects(1, 0.0f, 0.0f);
    other.CreateObjects(1, 0.0f, 0.0f);
    const std::vector<Vector3> cars = Cars();
    ASSERT_EQ(cars.size(), 2u);
    // The same spot and distance on each.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(cars[1][axis] - cars[0][axis], offset[axis], 1e-4f);
}

TEST_F(PathFilling, ARespawnContactRetiresTheSegmentAndStopsItsFilling) {
    // The segment's own collider, and a "Respawn" volume that it already overlaps.
    SceneObject& root = segment->Owner();
    root.AddComponent<engine::BoxCollider>(Vector3{2.0f, 2.0f, 2.0f}).SetTrigger(true);
    SceneObject& respawn = SceneObject::Create("Respawn");
    respawn.SetTag("Respawn");
    respawn.GetTransform().SetPosition(root.GetTransform().Position());
    respawn.AddComponent<engine::BoxCollider>(Vector3{4.0f, 4.0f, 4.0f}).SetTrigger(true);
    respawn.AddComponent<engine::Rigidbody>().SetKinematic(true);

    // Capturing starts before the filling, so that the message logged at retirement is included.
    engine::LogCapture log;
    segment->CreateObjects(3, 1.0f, 1.0f);
    // The limit of three frames matters: a full filling needs the call and four more frames, so
    // the contact must cut it short.
    ASSERT_TRUE(driver.RunUntil([&] { return !root.ActiveSelf(); }, 3));
    const std::size_t placed = Placed();
    EXPECT_LT(placed, 5u);
    // Ten frames would be ample for the remaining objects, so an unchanged count shows that the
    // filling has stopped.
    driver.RunFrames(10);
    EXPECT_EQ(Placed(), placed);
    EXPECT_TRUE(log.Contains(root.Name()));

    // Other tags are ignored.
    root.SetActive(true);
    respawn.SetTag("Untagged");
    // Switching the volume off and on makes a fresh contact with the new tag; the old overlap
    // alone would prove nothing.
    respawn.SetActive(false);
    respawn.SetActive(true);
    driver.RunFrames(5);
    EXPECT_TRUE(root.ActiveSelf());
}

TEST_F(PathFilling, ASegmentFillsThroughTheSpawnerItWasHandedNotThroughTheController) {
    // Every segment of the road, cloned from the template or the scene's own, shares the
    // controller's spawner.
    for (const auto& pooled : Access::PathPool(Game())) EXPECT_EQ(pooled->spawner.Get(), &Traffic());

    // A second spawner with the same templates but its own speed: the segment's cars are its own.
    TrafficSpawner& other = SceneObject::Create("OtherTraffic").AddComponent<TrafficSpawner>();
    other.carPrefabs = Traffic().carPrefabs;
    // No health pack template is given, which is why the filling below uses a health chance of 0.
    other.moneyPackPrefab = Traffic().moneyPackPrefab;
    other.carSpeed = 30.0f;
    // The player's car waits about 1000 units behind, well within 5000, so this car does not stand
    // waiting as in the other tests.
    other.minCarDistance = 5000.0f;  // drives at once
    segment->spawner = other;
    // Taken before the filling, so that any car drawn from the controller's pool by mistake would
    // show as a difference.
    const std::size_t controllerCars = Cars().size();
    segment->CreateObjects(1, 1.0f, 0.0f);
    driver.RunFrames(3);
    EXPECT_EQ(Cars().size(), controllerCars);
    EXPECT_TRUE(MoneyPacks().empty());
    std::vector<Vector3> cars = ActivePositions(Access::CarPool(other));
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(ActivePositions(Access::MoneyPackPool(other)).size(), 1u);
    const float z = cars[0].z;
    // Sixty frames make about one second, so at 30 units/s the car should gain about 30 units
    // along z.
    driver.RunFrames(60);
    EXPECT_NEAR(ActivePositions(Access::CarPool(other))[0].z - z, 30.0f, 1.0f) << "one second at the spawner's speed";
}

}  // namespace
