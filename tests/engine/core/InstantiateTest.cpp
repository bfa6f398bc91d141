/*
 * Checks templates, which live outside the scene and get no call-backs, and the clones that
 * Instantiate makes from them. A clone is a deep copy: handles to objects or components inside the
 * template's tree are turned to their counterparts in the clone, while handles to anything outside
 * it stay as they are. The last test counts live copies to show that destroyed clones are really
 * freed.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/core/CallRecorder.h"

namespace engine {
namespace {

using testing::CallRecorder;
using testing::Calls;

// Counts the objects alive, to show when the component holding one is freed.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    // Copies are destroyed too, so leaving them uncounted would take live below zero.
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

// Holds references into its own tree and to an object outside it; counts its copies.
class Wheelset : public Component {
public:
    Ref<SceneObject> frontWheel;
    Ref<CallRecorder> recorder;
    Ref<SceneObject> road;  // outside the template
    std::vector<Ref<SceneObject>> lights;
    int tuning = 0;
    Counted counted;
};

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        // Static, so it would carry over from an earlier test.
        Counted::live = 0;
    }
    Engine engine;
    HeadlessDriver driver{engine};
};

TEST_F(InstantiateTest, TemplatesStayOutsideTheSceneAndGetNoCallBacks) {
    SceneObject& car = SceneObject::CreateTemplate("Car");
    car.AddComponent<CallRecorder>("template");
    // Two frames give Awake, Start and Update ample chance to run, were the template part of the
    // scene.
    driver.RunFrames(2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(car.IsTemplate());
    EXPECT_FALSE(car.ActiveInHierarchy());
    EXPECT_EQ(SceneManager::ActiveScene().RootCount(), 0u);
    EXPECT_EQ(SceneObject::Find("Car"), nullptr);
}

TEST_F(InstantiateTest, ACloneIsADeepCopyWithReferencesIntoItsOwnTree) {
    SceneObject& road = SceneObject::Create("Road");
    SceneObject& car = SceneObject::CreateTemplate("Car");
    car.SetTag("Traffic");
    SceneObject& wheel = SceneObject::Create("Wheel");
    // Parented under the template before its recorder is added, so that AddComponent runs no
    // Awake; the list checked at the end must hold the copy's lines alone.
    wheel.GetTransform().SetParent(&car.GetTransform());
    wheel.GetTransform().SetLocalPosition({0.8f, 0, 1.2f});
    SceneObject& light = SceneObject::Create("Light");
    light.GetTransform().SetParent(&car.GetTransform());
    auto& recorder = wheel.AddComponent<CallRecorder>("wheel");
    auto& wheels = car.AddComponent<Wheelset>();
    wheels.frontWheel = wheel;
    wheels.recorder = recorder;
    wheels.road = road;
    // One handle into the tree and one out of it, to show that the elements of a vector are
    // handled one by one.
    wheels.lights = {light, road};
    wheels.tuning = 7;

    SceneObject& copy = SceneObject::Instantiate(car, {0, 0, 50}, math::FromEulerDegrees({0, 180, 0}));
    auto* copied = copy.GetComponent<Wheelset>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &wheels);
    EXPECT_EQ(copied->tuning, 7);
    EXPECT_EQ(copy.Name(), "Car");
    EXPECT_EQ(copy.Tag(), "Traffic");
    EXPECT_TRUE(copy.ActiveInHierarchy());
    ASSERT_EQ(copy.GetTransform().ChildCount(), 2u);
    // Children keep their order in the copy: the wheel is 0 and the light 1.
    SceneObject& copiedWheel = copy.GetTransform().GetChild(0).Owner();
    EXPECT_EQ(copied->frontWheel.Get(), &copiedWheel);
    EXPECT_EQ(copied->recorder.Get(), copiedWheel.GetComponent<CallRecorder>());
    EXPECT_EQ(copied->road.Get(), &road);
    EXPECT_EQ(copied->lights[0].Get(), &copy.GetTransform().GetChild(1).Owner());
    EXPECT_EQ(copied->lights[1].Get(), &road);
    // The template's own references are untouched.
    EXPECT_EQ(wheels.frontWheel.Get(), &wheel);
    // Placement: at the given position, turned around, children in the copy's frame.
    const Vector3 wheelPosition = copiedWheel.GetTransform().Position();
    // Half a turn about y takes the local offset (0.8, 1.2) in x and z to (-0.8, -1.2); adding the
    // clone's z of 50 gives 48.8.
    EXPECT_NEAR(wheelPosition.x, -0.8f, 1e-4f);
    EXPECT_NEAR(wheelPosition.z, 48.8f, 1e-4f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wheel.Awake", "wheel.OnEnable"}));
}

TEST_F(InstantiateTest, ClonesAreFreedWhenDestroyedAndHandlesReadEmpty) {
    SceneObject& car = SceneObject::CreateTemplate("Car");
    car.AddComponent<Wheelset>();
    std::vector<Ref<SceneObject>> clones;
    for (int i = 0; i < 50; ++i) clones.push_back(SceneObject::Instantiate(car));
    // Fifty clones and the template's own component.
    EXPECT_EQ(Counted::live, 51);
    for (auto& clone : clones) SceneObject::Destroy(*clone.Get());
    // The handles are empty right after Destroy, although the memory goes only with the next
    // frame. The template's component is then the one left.
    for (auto& clone : clones) EXPECT_FALSE(clone);
    driver.RunFrames(1);  // freed at the frame's safe point
    EXPECT_EQ(Counted::live, 1);
}

}  // namespace
}  // namespace engine
