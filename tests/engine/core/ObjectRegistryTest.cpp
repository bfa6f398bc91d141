// Each engine owns the handles of its objects and its random generator: nothing of one engine
// can be reached from another, and an object that outlives its engine is orphaned, not left
// pointing into a freed table.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

struct Probe : Component {};

TEST(ObjectRegistry, AHandleFromOneEngineNeverResolvesInAnother) {
    Ref<SceneObject> fromFirst;
    Handle firstHandle;
    {
        Engine first;
        SceneObject& object = SceneObject::Create("first");
        fromFirst = object;
        firstHandle = object.GetHandle();
    }
    Engine second;
    SceneObject& object = SceneObject::Create("second");
    // A fresh table hands out the same slot and generation again: only the engine tells them apart.
    ASSERT_EQ(object.GetHandle().slot, firstHandle.slot);
    ASSERT_EQ(object.GetHandle().generation, firstHandle.generation);
    EXPECT_EQ(fromFirst.Get(), nullptr);
    EXPECT_EQ(Ref<SceneObject>(object).Get(), &object);

    // An outer engine's handles wait while an inner one is current, and work again after it.
    Ref<SceneObject> outer = object;
    {
        Engine inner;
        SceneObject& innerObject = SceneObject::Create("inner");
        EXPECT_EQ(outer.Get(), nullptr);
        EXPECT_EQ(Object::Resolve(innerObject.GetHandle()), &innerObject);
    }
    EXPECT_EQ(outer.Get(), &object);
}

TEST(ObjectRegistry, AnObjectOutsideTheScenesThatOutlivesItsEngineIsOrphaned) {
    std::unique_ptr<Probe> loose;
    {
        Engine engine;
        loose = std::make_unique<Probe>();  // never attached to an object of a scene
        EXPECT_TRUE(loose->IsAlive());
        EXPECT_EQ(engine.Objects().LiveCount(), 1u);
        SceneObject::Create("in the scene");
        EXPECT_EQ(engine.Objects().LiveCount(), 2u);
    }
    EXPECT_FALSE(loose->IsAlive());
    loose.reset();  // touches no freed registry (the sanitizers would say)
}

TEST(Random, EachEngineDrawsItsOwnSequenceFromTheSameStart) {
    std::vector<int> firstDraws;
    {
        Engine first;
        for (int i = 0; i < 5; ++i) firstDraws.push_back(Random::Range(0, 1000000));
    }
    Engine outer;
    std::vector<int> outerDraws;
    outerDraws.push_back(Random::Range(0, 1000000));
    {
        Engine inner;  // reseeding here leaves the outer engine's sequence alone
        Random::InitState(99);
        Random::SetTickSourceForTesting([] { return std::int32_t{5}; });
        EXPECT_EQ(Random::TickCount(), 5);
    }
    for (int i = 1; i < 5; ++i) outerDraws.push_back(Random::Range(0, 1000000));
    EXPECT_EQ(outerDraws, firstDraws);
    EXPECT_NE(Random::TickCount(), 5) << "the inner engine's tick source went with it";
}

}  // namespace
}  // namespace engine
