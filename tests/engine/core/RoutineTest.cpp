/*
 * Runs coroutine routines through a headless frame loop and checks when each one resumes, ends and
 * gives its frame back. The routines of Runner and its Update and LateUpdate push strings to one
 * shared list, so the place of an entry shows at which point of the frame a routine went on. A
 * test starts routines, runs a number of frames, then compares the list or the count of live
 * frames; the fixture resets both before each test. Waiter keeps out of the list, because its test
 * counts heap allocations and pushing strings would add to them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/support/AllocationCount.h"

namespace engine {
namespace {

std::vector<std::string> events;

// Counts live routine frames to prove that stopped and finished routines are cleaned up.
struct FrameCounter {
    static inline int live = 0;
    FrameCounter() { ++live; }
    // Copies count as well, since the destructor runs for them too; otherwise live would drop
    // below the true number.
    FrameCounter(const FrameCounter&) { ++live; }
    ~FrameCounter() { --live; }
};

// The test ends this operation by hand through done, which lets it pick the frame in which the
// waiting routine may go on.
struct ManualOperation : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

class Runner : public Component {
public:
    // The name is taken by value so that the coroutine frame holds its own string across the
    // waits; a reference to the caller's temporary would dangle after the first one. With frames
    // at 0 the routine never waits and leaves just its begin and end entries.
    Routine Steps(std::string name, int frames) {
        // Held in the coroutine frame: it is destroyed when the body ends or when a suspended
        // frame is destroyed, so a live count of 0 shows that neither kind was left behind.
        FrameCounter counted;
        events.push_back(name + ".begin");
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            events.push_back(name + ".frame" + std::to_string(Time::FrameCount()));
        }
        events.push_back(name + ".end");
    }
    Routine Seconds(double seconds, bool real) {
        FrameCounter counted;
        if (real) {
            co_await WaitForSecondsRealtime(seconds);
        } else {
            co_await WaitForSeconds(seconds);
        }
        events.push_back("waited@" + std::to_string(Time::FrameCount()));
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame();
        events.push_back("endOfFrame");
    }
    Routine PhysicsStep() {
        co_await WaitForFixedUpdate();
        events.push_back("physics@" + std::to_string(Time::FrameCount()));
    }
    Routine Await(ManualOperation* operation) {
        co_await WaitUntilDone(*operation);
        events.push_back("done@" + std::to_string(Time::FrameCount()));
    }
    Routine Outer() {
        events.push_back("outer.begin");
        co_await Steps("inner", 2);
        events.push_back("outer.end");
    }
    // Awaits routines that end without waiting: one, then a chain of `depth` nested ones.
    Routine OuterOfInstantOnes(int depth) {
        events.push_back("outer.begin");
        co_await Steps("instant", 0);
        co_await Chain(depth);
        events.push_back("outer.after");
        co_await NextFrame();
        events.push_back("outer.end");
    }
    // Each level awaits the next before it logs, so the deepest finishes first and the entries
    // come in rising order: a depth of 100 gives chain0, chain25, chain50, chain75, chain100.
    Routine Chain(int depth) {
        FrameCounter counted;
        if (depth > 0) co_await Chain(depth - 1);
        if (depth % 25 == 0) events.push_back("chain" + std::to_string(depth));
    }
    // The routine ends its own run from inside a step. The code up to the next co_await still
    // runs, and the entry after that wait must not appear.
    Routine DeactivateSelf() {
        co_await NextFrame();
        Owner().SetActive(false);
        events.push_back("after deactivate, same step");
        co_await NextFrame();
        events.push_back("never");
    }
    Routine DestroySelf() {
        FrameCounter counted;
        co_await NextFrame();
        SceneObject::Destroy(Owner());
        events.push_back("after destroy, same step");
        co_await NextFrame();
        events.push_back("never");
    }
    // The wait comes first so that the exception leaves through the frame loop and not through
    // StartRoutine, which runs the first step itself.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }

protected:
    void Update() override { events.push_back("Update"); }
    void LateUpdate() override { events.push_back("LateUpdate"); }
};

// Routines of a few frame sizes, at each kind of wait, that allocate nothing themselves.
class Waiter : public Component {
public:
    int steps = 0;
    Routine Waits(int kind, int frames) {
        std::array<std::uint8_t, 200> room{};  // lives across the waits: a larger frame
        for (int i = 0; i < frames; ++i) {
            switch (kind % 4) {
                case 0: co_await NextFrame(); break;
                case 1: co_await WaitForEndOfFrame(); break;
                case 2: co_await WaitForFixedUpdate(); break;
                default: co_await WaitForSeconds(0.01f); break;
            }
            // The first pass sets room[0] to 1, so a routine that waits at least once adds exactly
            // 1 to steps, and the total counts the routines that reached their end.
            room[static_cast<std::size_t>(i) % room.size()] = 1;
        }
        steps += room[0];
    }
    Routine Short() {
        co_await NextFrame();
        ++steps;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list and the counter are globals that outlive a test, so what an earlier test left
        // must go before the runner is made.
        events.clear();
        FrameCounter::live = 0;
        runner = &SceneObject::Create("runner").AddComponent<Runner>();
    }
    // Declared before the driver, which is built from it and so has to be destroyed first.
    Engine engine;
    HeadlessDriver driver{engine};
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, TheFirstStepRunsInsideStartAndEachFrameWaitResumesAfterUpdate) {
    RoutineHandle handle = runner->StartRoutine(runner->Steps("r", 2));
    EXPECT_EQ(events, (std::vector<std::string>{"r.begin"}));
    EXPECT_TRUE(handle.IsRunning());
    driver.RunFrames(3);
    // The entries of r lie between Update and LateUpdate in frames 1 and 2. The third frame holds
    // only the runner's own two entries, as the routine is over.
    EXPECT_EQ(events, (std::vector<std::string>{"r.begin", "Update", "r.frame1", "LateUpdate", "Update",
                                                "r.frame2", "r.end", "LateUpdate", "Update", "LateUpdate"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(FrameCounter::live, 0);
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyBeganToWait) {
    runner->StartRoutine(runner->Steps("a", 1));
    runner->StartRoutine(runner->Steps("b", 1));
    runner->StartRoutine(runner->Steps("c", 1));
    // Drops the three begin entries, which were logged inside StartRoutine, so that the list holds
    // one frame only.
    events.clear();
    driver.RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "a.frame1", "a.end", "b.frame1", "b.end", "c.frame1",
                                                "c.end", "LateUpdate"}));
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    runner->StartRoutine(runner->Seconds(1.0, false));
    runner->StartRoutine(runner->Seconds(1.0, true));
    // Set once both waits have begun, so the scaled one has to follow game time as it passes and
    // cannot fix its end frame at the start.
    Time::SetTimeScale(0.5f);
    // Each of the 240 frames logs Update and LateUpdate, and each wait logs one entry: 482 in all.
    driver.RunFrames(240);
    // 1 s of real time is 60 frames; 1 s of game time at half speed is 120 frames.
    EXPECT_EQ(events.size(), 240u * 2 + 2);
    std::vector<std::string> waits;
    for (const auto& e : events) {
        if (e.rfind("waited", 0) == 0) waits.push_back(e);
    }
    EXPECT_EQ(waits, (std::vector<std::string>{"waited@60", "waited@120"}));
}

TEST_F(RoutineTest, EveryKindOfWaitResumesAtItsPointOfTheFrame) {
    // The routine refers to this local while the engine, a fixture member, outlives it, so the
    // operation is completed before the test returns.
    ManualOperation operation;
    runner->StartRoutine(runner->EndOfFrame());
    runner->StartRoutine(runner->Await(&operation));
    runner->StartRoutine(runner->PhysicsStep());
    driver.RunFrames(1);  // 1/60 s: no physics step yet (1/50 s)
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "LateUpdate", "endOfFrame"}));
    // Two frames make 1/30 s, which is past the first physics step at 1/50 s. Frame 1 filled
    // entries 0 to 2, so index 3 is the first entry of frame 2.
    driver.RunFrames(1);
    EXPECT_EQ(events.back(), "LateUpdate");
    EXPECT_EQ(events[3], "physics@2");  // before the frame's Update
    operation.done = true;
    driver.RunFrames(1);
    EXPECT_NE(std::find(events.begin(), events.end(), "done@3"), events.end());
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsToItsEndFirst) {
    runner->StartRoutine(runner->Outer());
    driver.RunFrames(3);
    // The entries inner.end and outer.end are neighbours in frame 2: the awaiting routine goes on
    // in the same step, without losing a frame to the hand-over.
    EXPECT_EQ(events, (std::vector<std::string>{"outer.begin", "inner.begin", "Update", "inner.frame1",
                                                "LateUpdate", "Update", "inner.frame2", "inner.end", "outer.end",
                                                "LateUpdate", "Update", "LateUpdate"}));
    EXPECT_EQ(FrameCounter::live, 0);
}

TEST_F(RoutineTest, AwaitedRoutinesThatEndAtOnceHandBackInTheSameStepAndFreeTheirFrames) {
    runner->StartRoutine(runner->OuterOfInstantOnes(100));
    EXPECT_EQ(events, (std::vector<std::string>{"outer.begin", "instant.begin", "instant.end", "chain0", "chain25", "chain50",
                                                "chain75", "chain100", "outer.after"}));
    // The outer routine is still waiting here but holds no counter, so 0 means that the frames of
    // all the awaited routines are gone before the first frame runs.
    EXPECT_EQ(FrameCounter::live, 0);
    events.clear();
    driver.RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "outer.end", "LateUpdate"}));
}

TEST_F(RoutineTest, StoppingAHandleEndsTheRoutineAndFreesItsFrame) {
    RoutineHandle handle = runner->StartRoutine(runner->Steps("r", 100));
    driver.RunFrames(2);
    handle.Stop();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(FrameCounter::live, 0);
    driver.RunFrames(2);
    // A find result of 0 means the entry starts with the text. Two frames ran before the stop, and
    // the two after it must add none.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.find("r.frame") == 0; }), 2);
    handle.Stop();  // stopping a finished routine is harmless
}

// One place holds the right to stop a routine; anyone may watch it.
static_assert(!std::is_copy_constructible_v<RoutineHandle>, "the stopping handle has one owner");
static_assert(std::is_copy_constructible_v<RoutineObserver>);

TEST_F(RoutineTest, AnObserverSeesTheEndAndDroppingTheHandleLeavesTheRoutineRunning) {
    // Declared outside the block so that it outlives both handles and can still report on the
    // routine once its owner is gone.
    RoutineObserver watch;
    {
        RoutineHandle handle = runner->StartRoutine(runner->Steps("r", 3));
        watch = handle.Observe();
        RoutineHandle owner = std::move(handle);
        EXPECT_FALSE(handle.IsRunning()) << "a moved-from handle names no routine";  // NOLINT(bugprone-use-after-move)
        handle.Stop();  // and stops nothing
        EXPECT_TRUE(owner.IsRunning());
    }
    // Both handles are destroyed by now. The routine needs three frames, so it still runs after
    // two and ends in the third.
    EXPECT_TRUE(watch.IsRunning());
    driver.RunFrames(2);
    EXPECT_TRUE(watch.IsRunning());
    driver.RunFrames(1);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(FrameCounter::live, 0);
}

TEST_F(RoutineTest, ARoutineEndsWhenItsObjectIsDeactivatedEvenFromInsideItself) {
    RoutineHandle other = runner->StartRoutine(runner->Steps("other", 100));
    runner->StartRoutine(runner->DeactivateSelf());
    driver.RunFrames(3);
    EXPECT_FALSE(other.IsRunning());
    // Covers both routines: the one that switched the object off and the other one, which was
    // merely waiting on the same object.
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "never"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "after deactivate, same step"), 1);
    // Routines cannot start on an inactive object.
    EXPECT_FALSE(runner->StartRoutine(runner->Steps("late", 1)).IsRunning());
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectFinishesItsStepSafely) {
    runner->StartRoutine(runner->DestroySelf());
    driver.RunFrames(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "after destroy, same step"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "never"), 0);
    EXPECT_EQ(FrameCounter::live, 0);
    // The runner's object was the only root in the scene, so 0 shows that the destruction went
    // through although it was asked for in the middle of a routine's step.
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 0u);
}

TEST_F(RoutineTest, AnExceptionInARoutineReachesTheFrameLoop) {
    runner->StartRoutine(runner->Throws());
    EXPECT_THROW(driver.RunFrames(1), std::runtime_error);
    // The routine that threw must leave the scheduler as well, or it would still count as running
    // after its exception was caught.
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

// The first run of a game reaches its most routines alive at once in play: that costs no heap
// memory, in the frames' free lists or in the scheduler's lists.
TEST_F(RoutineTest, ANewMostOfRoutinesAliveAtOnceTakesNoHeapMemory) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    runner->Owner().SetActive(false);  // its Update records events
    Waiter& waiter = SceneObject::Create("waiter").AddComponent<Waiter>();
    driver.RunFrames(2);
    waiter.StartRoutine(waiter.Short());  // the process's frames' reserve is taken by now
    driver.RunFrames(2);
    const std::size_t heapBefore = Routine::promise_type::HeapAllocations();
    {
        CountedAllocations counted;
        // The waves start 60, 120 and 180 routines, so each one sets a new peak of routines alive
        // at once. Half of them have the larger frame, and five frames are enough for a wave to
        // end before the next begins.
        for (int wave = 1; wave <= 3; ++wave) {
            for (int i = 0; i < 60 * wave; ++i) {
                waiter.StartRoutine(i % 2 == 0 ? waiter.Waits(i, 3) : waiter.Short());
            }
            driver.RunFrames(5);
        }
        EXPECT_EQ(counted.Count(), 0);
    }
    EXPECT_EQ(Routine::promise_type::HeapAllocations(), heapBefore);
    // The leading 1 is the Short routine started as a warm-up; the waves add 60, 120 and 180,
    // which makes 361 routines that ran to their end.
    EXPECT_EQ(waiter.steps, 1 + 60 * (1 + 2 + 3));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace engine
