// Per-engine state: one value per type and engine, made on first use, gone with its engine,
// and destroyed after the engine's objects so that their destructors can still reach it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

struct Tally {
    int count = 0;
};

std::vector<std::string>* destroyedLog = nullptr;

struct RosterState {
    std::vector<int> members;
    ~RosterState() {
        if (destroyedLog) destroyedLog->push_back("roster");
    }
};

// Unregisters from the engine's roster as it goes, as render components do with their tables.
class RosterMember : public engine::Component {
public:
    ~RosterMember() override {
        RosterState* roster = engine::Engine::Current().FindState<RosterState>();
        if (destroyedLog) destroyedLog->push_back(roster ? "member, roster alive" : "member, roster gone");
    }
};

TEST(EngineState, EachEngineHasItsOwnAndTheInnerOneEndsWithIt) {
    engine::Engine outer;
    outer.State<Tally>().count = 3;
    EXPECT_EQ(outer.FindState<RosterState>(), nullptr);
    {
        engine::Engine inner;
        EXPECT_EQ(inner.State<Tally>().count, 0);
        inner.State<Tally>().count = 7;
        EXPECT_EQ(&engine::Engine::Current(), &inner);
    }
    EXPECT_EQ(outer.State<Tally>().count, 3);
    EXPECT_EQ(&outer.State<Tally>(), &outer.State<Tally>());
}

TEST(EngineState, OutlivesTheEnginesObjects) {
    std::vector<std::string> log;
    destroyedLog = &log;
    {
        engine::Engine engine;
        engine.State<RosterState>().members.push_back(1);
        engine::SceneObject::Create("member").AddComponent<RosterMember>();
    }
    destroyedLog = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"member, roster alive", "roster"}));
}

}  // namespace
