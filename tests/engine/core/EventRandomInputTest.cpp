/*
 * Checks the engine's small services one by one: events, random numbers, pointer input and time.
 * The event tests let listeners write numbers into a shared vector, which shows who was called,
 * with what and in which order. The input and time tests step frames through the headless driver
 * and look at what a component, or the clock, reports for them. Each test makes its own Engine
 * first, since the static calls work on the current one.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Writes id times 100 plus the value, so one number tells both: id 2 called with 5 gives 205.
// OnOther writes the negated value, which tells the two methods of one target apart.
struct Listener : Component {
    std::vector<int>* seen = nullptr;
    int id = 0;
    Event<int>* event = nullptr;
    bool unsubscribeWhenCalled = false;
    void OnValue(int value) {
        seen->push_back(id * 100 + value);
        // Changes the handler list while Raise is still going through it.
        if (unsubscribeWhenCalled) event->Unsubscribe(this, &Listener::OnValue);
    }
    void OnOther(int value) { seen->push_back(-value); }
};

// b subscribes before a although it was created later, so 205 ahead of 105 shows that the order of
// subscription decides, not that of creation.
TEST(Event, HandlersRunInSubscriptionOrderAndUnsubscribeByMemberFunction) {
    Engine engine;
    std::vector<int> seen;
    Event<int> event = Event<int>::WithNoOpHandler();
    // The no-op handler is counted like any other, so an event made this way starts at one.
    EXPECT_EQ(event.HandlerCount(), 1u);
    auto& a = SceneObject::Create().AddComponent<Listener>();
    auto& b = SceneObject::Create().AddComponent<Listener>();
    a.seen = b.seen = &seen;
    a.id = 1;
    b.id = 2;
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnOther);
    event.Raise(5);
    EXPECT_EQ(seen, (std::vector<int>{205, 105, -5}));

    event.Unsubscribe(&a, &Listener::OnValue);  // only that method of that target
    seen.clear();
    event.Raise(6);
    EXPECT_EQ(seen, (std::vector<int>{206, -6}));
}

// In the first raise a writes 101 and unsubscribes itself, yet b is still called and writes 201.
// The second raise reaches b alone, for 202.
TEST(Event, ChangesDuringARaiseApplyFromTheNextAndDestroyedTargetsAreSkipped) {
    Engine engine;
    std::vector<int> seen;
    Event<int> event;
    EXPECT_FALSE(event.HasHandlers());
    auto& a = SceneObject::Create().AddComponent<Listener>();
    auto& b = SceneObject::Create().AddComponent<Listener>();
    a.seen = b.seen = &seen;
    a.id = 1;
    b.id = 2;
    a.event = &event;
    a.unsubscribeWhenCalled = true;
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{101, 201, 202}));

    // With a unsubscribed and b destroyed, nobody is left to write. b never unsubscribed: the
    // event itself notices that its target is gone.
    SceneObject::Destroy(b.Owner());
    seen.clear();
    event.Raise(3);  // b's handler is left in the list but its target is gone
    EXPECT_TRUE(seen.empty());
}

TEST(Random, ReseedingRepeatsTheSequenceAndRangesHoldTheirEnds) {
    Engine engine;
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Whole numbers leave out the upper end, so 5 to 11 yields 5 to 10; the float range below
        // may return both ends.
        const int value = Random::Range(5, 11);
        ASSERT_GE(value, 5);
        ASSERT_LT(value, 11);
        seen.insert(value);
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    // The six values 5 to 10 must all have turned up, which 2000 draws make all but certain.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(Random::Range(7, 7), 7);
    // A range whose ends are equal or reversed gives back its first argument.
    EXPECT_EQ(Random::Range(9, 3), 9);
    // The distance between these ends is 4294967295, more than a 32-bit signed integer holds.
    const int wide = Random::Range(INT32_MIN, INT32_MAX);  // the span does not overflow
    EXPECT_LT(wide, INT32_MAX);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheTickCountCanBeFixedForTests) {
    Engine engine;
    Random::SetTickSourceForTesting([] { return std::int32_t{123}; });
    EXPECT_EQ(Random::TickCount(), 123);
    // Takes the fixed source away again, so that the counts below are not the constant 123.
    Random::SetTickSourceForTesting(nullptr);
    const std::int32_t a = Random::TickCount();
    const std::int32_t b = Random::TickCount();
    // Widened before subtracting, so the difference cannot overflow 32 bits.
    EXPECT_GE(static_cast<std::int64_t>(b) - a, 0);
}

// The probe writes one line per frame. A press shows as pressed and held together in its first
// frame and as held alone after that; the release has a frame of its own in which held is already
// false.
TEST(HeadlessDriver, PointerPressHoldAndReleaseAreSeenOnTheirFrames) {
    Engine engine;
    HeadlessDriver driver(engine);
    struct Probe : Component {
        std::vector<std::string> log;
        void Update() override {
            std::string line = Input::PointerPressedThisFrame() ? "pressed" : "";
            if (Input::PointerHeld()) line += " held";
            if (Input::PointerReleasedThisFrame()) line += " released";
            log.push_back(line + "@" + std::to_string(static_cast<int>(Input::PointerPosition().x)));
        }
    };
    auto& probe = SceneObject::Create().AddComponent<Probe>();
    driver.HoldPointer({100, 50});
    driver.RunFrames(2);
    driver.ReleasePointer();
    driver.RunFrames(2);
    // Runs two frames itself, one for the press and one for the release, which is why two lines
    // follow without RunFrames.
    driver.Tap({900, 10});
    EXPECT_EQ(probe.log, (std::vector<std::string>{"pressed held@100", " held@100", " released@100", "@100",
                                                   "pressed held@900", " released@900"}));
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
}

// Ten frames of 0.1 seconds make one second of both times. With a scale of zero ten more add
// nothing to game time, while real time reaches two seconds and frames are still counted.
TEST(Time, GameTimeIsScaledAndDeltaTimeIsTheScaledFrame) {
    Engine engine;
    HeadlessDriver driver(engine, 0.1);
    driver.RunFrames(10);
    // Compared with a tolerance because 0.1 has no exact binary form and the sum of ten steps can
    // be slightly off.
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-12);
    Time::SetTimeScale(0.0f);
    driver.RunFrames(10);
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-12);
    EXPECT_NEAR(Time::RealTime(), 2.0, 1e-12);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::FrameCount(), 20u);
    Time::SetTargetFrameRate(60);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
}

}  // namespace
}  // namespace engine
