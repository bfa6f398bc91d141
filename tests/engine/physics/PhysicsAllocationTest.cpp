// Steady-state physics allocates nothing of its own: steps with trigger pairs starting and
// ending, and pooled objects switched off and on. Counted through the sanitizer's allocation
// hook, so only in the debug (sanitizer) build; what Bullet allocates inside itself (through its
// own allocator, wrapped here) is counted apart.
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand: GCC's sanitizer headers leave it out, the runtime exports it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

struct AllocationTally {
    int ours = 0;    // the runtime's (and the standard library's on its behalf)
    int bullet = 0;  // made by Bullet through btAlignedAlloc
};
bool isCounting = false;
bool isInsideBullet = false;
AllocationTally tally;

void CountAllocation(const volatile void*, std::size_t) {
    if (isCounting) ++(isInsideBullet ? tally.bullet : tally.ours);
}
void IgnoreFree(const volatile void*) {}
void* BulletAllocate(std::size_t size) {
    isInsideBullet = true;
    void* memory = std::malloc(size);
    isInsideBullet = false;
    return memory;
}
void BulletFree(void* memory) { std::free(memory); }

bool StartCounting() {
    // Bullet's default allocator is malloc and free too, so memory it took before this runs is
    // freed correctly afterwards.
    static const bool installed = [] {
        btAlignedAllocSetCustom(BulletAllocate, BulletFree);
        return __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    }();
    tally = {};
    isCounting = installed;
    return installed;
}
AllocationTally StopCounting() {
    isCounting = false;
    return tally;
}
#endif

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
#if defined(__SANITIZE_ADDRESS__)
    SlidingTraffic traffic;
    for (int i = 0; i < 80; ++i) traffic.Step();  // two periods: every buffer at its largest
    const int entersBefore = traffic.Enters();

    ASSERT_TRUE(StartCounting());
    for (int i = 0; i < 80; ++i) traffic.Step();
    const AllocationTally counted = StopCounting();

    EXPECT_GT(traffic.Enters() - entersBefore, 8) << "pairs must keep starting while counting";
    EXPECT_GT(traffic.world.TouchingPairCount(), 0u);
    EXPECT_EQ(counted.ours, 0);
    EXPECT_EQ(counted.bullet, 0);
#else
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#endif
}

TEST(PhysicsAllocations, aPooledCarSwitchedOffAndOnAllocatesNothingOfTheRuntimesOwn) {
#if defined(__SANITIZE_ADDRESS__)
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

    ASSERT_TRUE(StartCounting());
    for (int i = 0; i < 20; ++i) cycle();
    const AllocationTally counted = StopCounting();

    EXPECT_EQ(enters.enters - entersBefore, 20) << "each reactivation reports a fresh enter with the road";
    EXPECT_EQ(counted.ours, 0);
    // Bullet itself still takes a broadphase proxy and tree nodes for each object that joins its
    // world (six blocks a cycle here); those go through its own allocator, not operator new.
#else
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#endif
}

}  // namespace
}  // namespace engine::testing
