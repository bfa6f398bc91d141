/*
 * Runs a real engine without a window and checks which call-backs its components get, in which
 * order and in which life state. Objects are built straight in the active scene or by a registered
 * scene builder, then frames are stepped by the headless driver, and the shared Calls() list is
 * compared with the expected lines. AddComponent on an active object runs Awake and OnEnable at
 * once, while Start and the updates need a frame. Later tests cover destruction during an update,
 * singletons across scene loads, and lookups by name and tag.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/core/CallRecorder.h"

namespace engine {
namespace {

using testing::CallRecorder;
using testing::Calls;
using Lines = std::vector<std::string>;

class ComponentLifecycle : public ::testing::Test {
protected:
    // The list is shared by the whole program, so lines of an earlier test would otherwise count
    // here.
    void SetUp() override { Calls().clear(); }
    // Declared before the driver, which is built from it and so must also be destroyed before it.
    Engine engine;
    HeadlessDriver driver{engine};
};

// Start comes once, ahead of the first Update, and the second frame adds only Update and
// LateUpdate. Deactivating already ran OnDisable, so the Destroy that follows adds OnDestroy
// alone.
TEST_F(ComponentLifecycle, CallBacksRunInTheirOrderOfLife) {
    SceneObject& object = SceneObject::Create("o");
    object.AddComponent<CallRecorder>("a");
    EXPECT_EQ(Calls(), (Lines{"a.Awake", "a.OnEnable"}));
    driver.RunFrames(2);
    object.SetActive(false);
    SceneObject::Destroy(object);
    EXPECT_EQ(Calls(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update",
                              "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// The steps form one chain on the same component: each begins in the state the one before left, so
// their order matters. A component disabled before its first frame goes back to Awake, not
// Disabled, because its Start is still due. Once started, it moves between Enabled and Disabled
// and never returns to AwaitingStart.
TEST_F(ComponentLifecycle, TheLifeStateMovesOnWithEachCallBackAndNoneRunsTwice) {
    SceneObject& object = SceneObject::Create("o");
    auto& a = object.AddComponent<CallRecorder>("a");
    struct Step {
        const char* what;
        std::function<void()> act;
        ComponentLife life;
        Lines calls;
    };
    // An empty list of calls is a check too: toggling the component's own flag while its object is
    // inactive must neither call it nor change its state.
    const Step steps[] = {
        {"disabled before its start", [&] { a.SetEnabled(false); }, ComponentLife::Awake, {"a.OnDisable"}},
        {"no start while disabled", [&] { driver.RunFrames(1); }, ComponentLife::Awake, {}},
        {"enabled again", [&] { a.SetEnabled(true); }, ComponentLife::AwaitingStart, {"a.OnEnable"}},
        {"started", [&] { driver.RunFrames(1); }, ComponentLife::Enabled, {"a.Start", "a.Update", "a.LateUpdate"}},
        {"deactivated", [&] { object.SetActive(false); }, ComponentLife::Disabled, {"a.OnDisable"}},
        {"disabled while inactive", [&] { a.SetEnabled(false); }, ComponentLife::Disabled, {}},
        {"enabled while inactive", [&] { a.SetEnabled(true); }, ComponentLife::Disabled, {}},
        {"reactivated, no second start", [&] { object.SetActive(true); }, ComponentLife::Enabled, {"a.OnEnable"}},
        {"destroyed", [&] { SceneObject::Destroy(a); }, ComponentLife::Destroyed, {"a.OnDisable", "a.OnDestroy"}},
    };
    // AddComponent has already run Awake and OnEnable, so only Start is outstanding before the
    // first step.
    EXPECT_EQ(a.Life(), ComponentLife::AwaitingStart);
    for (const Step& step : steps) {
        // Names the step in a failure message, since all steps share the same two checks.
        SCOPED_TRACE(step.what);
        Calls().clear();
        step.act();
        EXPECT_EQ(Calls(), step.calls);
        // After the last step this reads a component that is already destroyed. That works because
        // no frame has run since, and destroyed components are freed only as a frame runs.
        EXPECT_EQ(a.Life(), step.life);
    }

    // Never awake: destroyed with no call-back at all.
    SceneObject& sleeping = SceneObject::Create("sleeping");
    // Must come before AddComponent, which would run Awake at once on an active object and take
    // the component past Created.
    sleeping.SetActive(false);
    auto& b = sleeping.AddComponent<CallRecorder>("b");
    EXPECT_EQ(b.Life(), ComponentLife::Created);
    Calls().clear();
    SceneObject::Destroy(sleeping);
    EXPECT_TRUE(Calls().empty());
}

// Inside a builder the call-backs come in passes over the whole scene: all Awakes, then all
// OnEnables. Outside one, AddComponent runs both for a component before the next is added. A
// component's OnEnable can therefore rely on every other component of its scene being awake.
TEST_F(ComponentLifecycle, ASceneBuilderCreatesEverythingBeforeEnablingAndStartsInCreationOrder) {
    engine.RegisterScene("Level", [](Scene&) {
        SceneObject::Create("car").AddComponent<CallRecorder>("car");
        SceneObject& game = SceneObject::Create("game");
        game.AddComponent<CallRecorder>("game");
        game.AddComponent<CallRecorder>("screen");
    });
    // Loads before it returns, so the scene's name can be checked without a frame; Start still
    // waits for the one below.
    engine.LoadSceneNow("Level");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level");
    driver.RunFrames(1);
    EXPECT_EQ(Calls(), (Lines{"car.Awake", "game.Awake", "screen.Awake", "car.OnEnable", "game.OnEnable",
                              "screen.OnEnable", "car.Start", "game.Start", "screen.Start", "car.Update",
                              "game.Update", "screen.Update", "car.LateUpdate", "game.LateUpdate",
                              "screen.LateUpdate"}));
}

// The child's own flag stays true throughout; only its parent's state keeps it asleep. The first
// activation gives Awake and OnEnable, later ones OnEnable alone.
TEST_F(ComponentLifecycle, AwakeWaitsForTheFirstActivationAndEnableFollowsEveryActivationOfAParent) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.SetActive(false);
    SceneObject& child = SceneObject::Create("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    child.AddComponent<CallRecorder>("c");
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    // Three switches with no frame between them: on, off, on. Each takes effect at once, and the
    // Start still due waits for the first frame.
    parent.SetActive(true);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(Calls(), (Lines{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
    driver.RunFrames(1);
    parent.SetActive(false);
    // A frame with the parent inactive; it must add no line between c.OnDisable and the next
    // c.OnEnable.
    driver.RunFrames(1);
    parent.SetActive(true);
    driver.RunFrames(1);
    // Start ran once; no Update while inactive.
    EXPECT_EQ(Calls(), (Lines{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update",
                              "c.LateUpdate", "c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}));
}

// The component is switched off before its first frame, so that frame adds nothing and Start is
// put off to the second, where it still precedes Update.
TEST_F(ComponentLifecycle, DisabledComponentsGetNoStepsButStayAwake) {
    SceneObject& object = SceneObject::Create();
    auto& recorder = object.AddComponent<CallRecorder>("c");
    recorder.SetEnabled(false);
    driver.RunFrames(1);
    recorder.SetEnabled(true);
    driver.RunFrames(1);
    EXPECT_EQ(Calls(), (Lines{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update",
                              "c.LateUpdate"}));
}

// Destroys a target object from inside its own Update.
class Destroyer : public Component {
public:
    Ref<SceneObject> target;
    // Static so that the count can still be read once the component itself has been freed.
    static inline int updates = 0;

protected:
    void Update() override {
        ++updates;
        if (SceneObject* victim = target.Get()) SceneObject::Destroy(*victim);
    }
};

// The first object was created first, so its Update runs before the recorders' and removes them in
// the middle of the pass. Both had their Start in that frame, yet neither gets an Update. The
// whole tree is disabled, parent before child, before the first OnDestroy runs.
TEST_F(ComponentLifecycle, DestroyDuringTheUpdatePassIsImmediateAndSafe) {
    SceneObject& first = SceneObject::Create("first");
    auto& killer = first.AddComponent<Destroyer>();
    Destroyer::updates = 0;
    SceneObject& second = SceneObject::Create("second");
    second.AddComponent<CallRecorder>("later");
    SceneObject& child = SceneObject::Create("child");
    child.GetTransform().SetParent(&second.GetTransform());
    child.AddComponent<CallRecorder>("child");
    killer.target = second;
    Ref<SceneObject> childRef = child;
    driver.RunFrames(1);  // starts, then first's Update destroys second before its Update

    // Both handles read empty at once, the child's too, though only its parent was passed to
    // Destroy.
    EXPECT_FALSE(killer.target);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Calls(), (Lines{"later.Awake", "later.OnEnable", "child.Awake", "child.OnEnable", "later.Start",
                              "child.Start", "later.OnDisable", "child.OnDisable", "later.OnDestroy",
                              "child.OnDestroy"}));

    // An object destroying itself inside its own Update.
    killer.target = first;
    // The first of these frames raises the count from 1 to 2 and destroys the object; if the
    // component still ran in the second, the count would be 3.
    driver.RunFrames(2);
    EXPECT_EQ(Destroyer::updates, 2);  // the second frame's Update freed it
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 0u);
    EXPECT_EQ(engine.LiveComponentCount(), 0u);
}

TEST_F(ComponentLifecycle, DestroyingOneComponentLeavesTheOthersOfItsObject) {
    SceneObject& object = SceneObject::Create();
    auto& a = object.AddComponent<CallRecorder>("a");
    object.AddComponent<CallRecorder>("b");
    Ref<CallRecorder> ref = a;
    // Passing the component rather than its object removes just that one.
    SceneObject::Destroy(a);
    EXPECT_FALSE(ref);
    // The lookup already skips the destroyed component, before a frame has run.
    EXPECT_EQ(object.GetComponent<CallRecorder>()->label, "b");
    driver.RunFrames(1);
    EXPECT_EQ(object.ComponentCount(), 1u);
    EXPECT_EQ(Calls(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.OnDisable", "a.OnDestroy",
                              "b.Start", "b.Update", "b.LateUpdate"}));
}

// The singleton rules: the newest replaces the older (destroying its object), or the first
// stays and destroys the newcomer's object.
class NewestWins : public Component {
public:
    static inline Ref<NewestWins> Instance;

protected:
    void Awake() override {
        // Destroy runs the older one's OnDestroy at once, which empties Instance; the line below
        // then fills it with this one.
        if (NewestWins* older = Instance.Get(); older != nullptr && older != this) SceneObject::Destroy(older->Owner());
        Instance = this;
    }
    void OnDestroy() override {
        // Checked so that a component already replaced does not clear the handle of its successor.
        if (Instance == this) Instance = nullptr;
    }
};

class FirstWins : public Component {
public:
    static inline Ref<FirstWins> Instance;

protected:
    void Awake() override {
        if (Instance) {
            // Destroys its own object from inside Awake, then returns, so that Instance and the
            // place in the persistent scene stay with the first.
            SceneObject::Destroy(Owner());
            return;
        }
        Instance = this;
        // Moves the object to the persistent scene, where a scene load does not reach it.
        SceneObject::DontDestroyOnLoad(Owner());
    }
};

// The first load fills both instances. Adding game2 by hand replaces game, and loading the same
// scene again builds a second pair: the new services object gives way to the first, while the new
// game takes over. One root is then left in each scene.
TEST_F(ComponentLifecycle, SingletonRulesAcrossSceneLoads) {
    engine.RegisterScene("Gameplay", [](Scene&) {
        SceneObject::Create("game").AddComponent<NewestWins>();
        SceneObject::Create("services").AddComponent<FirstWins>();
    });
    engine.LoadSceneNow("Gameplay");
    FirstWins* firstServices = FirstWins::Instance.Get();
    NewestWins* firstGame = NewestWins::Instance.Get();
    ASSERT_NE(firstServices, nullptr);
    ASSERT_NE(firstGame, nullptr);
    SceneObject& extraGame = SceneObject::Create("game2");
    auto& newest = extraGame.AddComponent<NewestWins>();
    EXPECT_EQ(NewestWins::Instance.Get(), &newest);
    EXPECT_EQ(SceneObject::Find("game"), nullptr);  // the older one's object is gone

    // Unlike LoadSceneNow, this only asks for the load, so the old scene stays until the frame has
    // run.
    SceneManager::LoadScene("Gameplay");
    EXPECT_NE(SceneObject::Find("game2"), nullptr);  // not yet: loads at the end of the frame
    driver.RunFrames(1);
    EXPECT_EQ(FirstWins::Instance.Get(), firstServices);  // survived, newcomer destroyed
    EXPECT_EQ(engine.PersistentScene().RootCount(), 1u);
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 1u);  // the new "game" only
    EXPECT_NE(NewestWins::Instance.Get(), nullptr);
}

TEST_F(ComponentLifecycle, LoadingAnUnknownSceneLogsAndKeepsTheCurrentOne) {
    // Has to exist before the load is asked for, to catch the line that it logs.
    LogCapture log;
    SceneObject::Create("stays");
    SceneManager::LoadScene("Nowhere");
    driver.RunFrames(1);
    EXPECT_TRUE(log.Contains("scene: no scene named 'Nowhere'"));
    EXPECT_NE(SceneObject::Find("stays"), nullptr);
}

// The tag stays on the object; being inactive is enough to hide it from the lookup.
TEST_F(ComponentLifecycle, FindWithTagSeesOnlyActiveObjects) {
    SceneObject& a = SceneObject::Create("a");
    a.SetTag("Player");
    EXPECT_EQ(SceneObject::FindWithTag("Player"), &a);
    a.SetActive(false);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr);
}

}  // namespace
}  // namespace engine
