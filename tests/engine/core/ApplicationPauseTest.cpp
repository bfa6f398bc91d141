// The engine's application-paused mark: subsystems hear of each change once, in the order they
// were added, and one added while the application is paused hears of it at once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

class PauseListener : public EngineSubsystem {
public:
    PauseListener(std::vector<std::string>& heard, std::string name) : heard_(heard), name_(std::move(name)) {}
    void OnApplicationPause(bool paused) override { heard_.push_back(name_ + (paused ? " paused" : " resumed")); }

protected:
    std::vector<std::string>& heard_;

private:
    std::string name_;
};

TEST(ApplicationPause, SubsystemsHearOfEachChangeOnceInTheOrderTheyWereAdded) {
    Engine engine;
    std::vector<std::string> heard;
    engine.AddSubsystem(std::make_unique<PauseListener>(heard, "a"));
    engine.AddSubsystem(std::make_unique<PauseListener>(heard, "b"));
    EXPECT_FALSE(engine.ApplicationPaused());

    engine.SetApplicationPaused(false);  // no change: nobody is told
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(true);
    engine.RunFrame(1.0 / 60.0);  // frames go on without repeating it
    EXPECT_TRUE(engine.ApplicationPaused());
    engine.SetApplicationPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a paused", "b paused", "a resumed", "b resumed"}));
}

// Adds a listener of its own the first time it hears of a pause, as a subsystem finding a
// world on first use would.
class AddingListener : public PauseListener {
public:
    AddingListener(Engine& engine, std::vector<std::string>& heard)
        : PauseListener(heard, "adder"), engine_(engine) {}
    void OnApplicationPause(bool paused) override {
        PauseListener::OnApplicationPause(paused);
        if (paused && !added_) {
            added_ = true;
            engine_.AddSubsystem(std::make_unique<PauseListener>(heard_, "added by a hook"));
        }
    }

private:
    Engine& engine_;
    bool added_ = false;
};

TEST(ApplicationPause, ASubsystemAddedWhilePausedIsToldAtOnceAndOnlyOnce) {
    Engine engine;
    std::vector<std::string> heard;
    engine.AddSubsystem(std::make_unique<AddingListener>(engine, heard));
    engine.SetApplicationPaused(true);
    engine.AddSubsystem(std::make_unique<PauseListener>(heard, "late"));
    EXPECT_EQ(heard, (std::vector<std::string>{"adder paused", "added by a hook paused", "late paused"}));
    heard.clear();
    engine.SetApplicationPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"adder resumed", "added by a hook resumed", "late resumed"}));
}

// A pause panel opens inside the change (in the browser it comes between frames) and holds game
// time apart from the scale, which the window saves and restores around its own pause.
TEST(ApplicationPause, TheChangeIsRaisedAtOnceAndHeldGameTimeIgnoresTheRestoredScale) {
    Engine engine;
    std::vector<bool> raised;
    engine.ApplicationPauseChanged().Subscribe([&](bool paused) {
        raised.push_back(paused);
        if (paused) Time::HoldGameTime(true);
    });
    engine.RunFrame(0.5);
    const double before = Time::GameTime();

    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    Time::SetTimeScale(1.0f);  // what the window gives back as it comes into sight
    engine.RunFrame(0.5);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_EQ(Time::GameTime(), before);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    Time::HoldGameTime(false);
    engine.RunFrame(0.5);
    EXPECT_DOUBLE_EQ(Time::GameTime(), before + 0.5);
}

}  // namespace
}  // namespace engine
