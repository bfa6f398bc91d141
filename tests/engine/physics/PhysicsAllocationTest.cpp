// Steady-state physics allocates nothing, Bullet included: steps with trigger pairs starting
// and ending, and pooled objects switched off and on. Counted through the sanitizer's
// allocation hook, so only in the debug (sanitizer) build.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/physics/BulletMemory.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/AllocationCount.h"

namespace engine::testing {
namespace {

// Counts the trigger enters its object hears, without allocating.
class EnterCounter : public Component {
public:
    int enters = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// Eight kinematic trigger cars sliding back and forth across a row of static boxes, so that
// pairs start and stop touching all the time; one period of the motion is 40 steps.
struct SlidingTraffic {
    PhysicsFixture fixture;
    PhysicsWorld& world = PhysicsWorld::Of(fixture.engine);
    std::vector<SceneObject*> cars;
    int step = 0;

    SlidingTraffic() {
        for (int i = 0; i < 6; ++i) {
            SceneObject& wall = SceneObject::Create("Wall");
            wall.GetTransform().SetPosition({3.0f * static_cast<float>(i), 0.0f, 0.0f});
            wall.AddComponent<BoxCollider>();
        }
        for (int i = 0; i < 8; ++i) {
            SceneObject& car = SceneObject::Create("Car");
            car.AddComponent<Rigidbody>().SetKinematic(true);
            car.AddComponent<BoxCollider>().SetTrigger(true);
            car.AddComponent<EnterCounter>();
            cars.push_back(&car);
        }
        Place();
    }
    void Place() {
        const float phase = static_cast<float>(step % 40) / 40.0f;
        const float offset = 6.0f * (phase < 0.5f ? phase : 1.0f - phase);  // 0 .. 3 .. 0
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const float z = i % 2 == 0 ? 0.0f : 0.5f;
            cars[i]->GetTransform().SetPosition({1.5f * static_cast<float>(i) + offset, 0.0f, z});
        }
    }
    void Step() {
        ++step;
        Place();
        world.FixedStep(1.0f / 50.0f);
    }
    int Enters() const {
        int total = 0;
        for (SceneObject* car : cars) total += car->GetComponent<EnterCounter>()->enters;
        return total;
    }
};

TEST(PhysicsAllocations, stepsWithTriggerPairsStartingAndEndingAllocateNothingOnceWarm) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    SlidingTraffic traffic;
    for (int i = 0; i < 80; ++i) traffic.Step();  // two periods: every buffer at its largest
    const int entersBefore = traffic.Enters();

    int counted = 0;
    {
        const CountedAllocations allocations;
        for (int i = 0; i < 80; ++i) traffic.Step();
        counted = allocations.Count();
    }

    EXPECT_GT(traffic.Enters() - entersBefore, 8) << "pairs must keep starting while counting";
    EXPECT_GT(traffic.world.TouchingPairCount(), 0u);
    EXPECT_EQ(counted, 0);
}

TEST(PhysicsAllocations, aPooledCarSwitchedOffAndOnAllocatesNothing) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    PhysicsFixture fixture;
    PhysicsWorld& world = PhysicsWorld::Of(fixture.engine);
    SceneObject& road = SceneObject::Create("Road");
    road.AddComponent<BoxCollider>(Vector3{8.0f, 1.0f, 40.0f});
    // As the pools hold a traffic car: a kinematic body with a solid box, a trigger on a child.
    SceneObject& car = SceneObject::Create("Car");
    car.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    car.AddComponent<Rigidbody>().SetKinematic(true);
    car.AddComponent<BoxCollider>(Vector3{2.0f, 1.0f, 4.0f});
    SceneObject& sensor = SceneObject::Create("Sensor");
    sensor.GetTransform().SetParent(&car.GetTransform(), false);
    sensor.AddComponent<BoxCollider>(Vector3{2.0f, 1.2f, 4.0f}).SetTrigger(true);
    EnterCounter& enters = sensor.AddComponent<EnterCounter>();
    auto cycle = [&] {
        car.SetActive(false);
        world.FixedStep(1.0f / 50.0f);
        car.SetActive(true);
        world.FixedStep(1.0f / 50.0f);
    };
    for (int i = 0; i < 3; ++i) cycle();
    const int entersBefore = enters.enters;

    int counted = 0;
    {
        const CountedAllocations allocations;
        for (int i = 0; i < 20; ++i) cycle();
        counted = allocations.Count();
    }

    EXPECT_EQ(enters.enters - entersBefore, 20) << "each reactivation reports a fresh enter with the road";
    // Bullet takes a new broadphase proxy and tree nodes for each object that joins its world:
    // the blocks freed when the car left are reused.
    EXPECT_EQ(counted, 0);
}

// The first run of a game switches on more pooled objects at once than ever before, and more
// pairs touch at once: the world's lists have the room from the start, and each object's proxy
// in Bullet's broadphase comes from memory made with the world. Bullet's other arrays grow to
// a new most in its pool (BulletMemory.h), which is told apart.
TEST(PhysicsAllocations, aFirstMostOfObjectsAndTouchingPairsAtOnceFindsRoomInTheWorldsLists) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    PhysicsFixture fixture;
    PhysicsWorld& world = PhysicsWorld::Of(fixture.engine);
    SceneObject& road = SceneObject::Create("Road");
    road.AddComponent<BoxCollider>(Vector3{200.0f, 1.0f, 8.0f});
    constexpr int kCars = 60;
    std::vector<SceneObject*> cars;
    std::vector<EnterCounter*> enters;
    for (int i = 0; i < kCars; ++i) {
        // Each made and switched on alone, as a pool fills and its first member drives.
        SceneObject& car = SceneObject::Create("Car");
        car.GetTransform().SetPosition({3.0f * static_cast<float>(i) - 90.0f, 1.0f, 0.0f});
        car.AddComponent<Rigidbody>().SetKinematic(true);
        car.AddComponent<BoxCollider>(Vector3{2.0f, 1.2f, 4.0f}).SetTrigger(true);
        enters.push_back(&car.AddComponent<EnterCounter>());
        world.FixedStep(1.0f / 50.0f);
        car.SetActive(false);
        world.FixedStep(1.0f / 50.0f);
        cars.push_back(&car);
    }
    const std::size_t bulletTakesBefore = physics_detail::PooledBulletMemoryHeapAllocations();
    int counted = 0;
    {
        const CountedAllocations allocations;
        for (SceneObject* car : cars) car->SetActive(true);
        for (int i = 0; i < 3; ++i) world.FixedStep(1.0f / 50.0f);
        counted = allocations.Count();
    }
    const auto bulletTakes = static_cast<int>(physics_detail::PooledBulletMemoryHeapAllocations() - bulletTakesBefore);

    EXPECT_EQ(world.BodyCount(), static_cast<std::size_t>(kCars));
    EXPECT_EQ(world.TouchingPairCount(), static_cast<std::size_t>(kCars));
    for (const EnterCounter* counter : enters) EXPECT_EQ(counter->enters, 2);  // alone, then with the rest
    EXPECT_EQ(counted - bulletTakes, 0);
}

}  // namespace
}  // namespace engine::testing
