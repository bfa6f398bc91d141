#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// A traffic car: a renderer whose instance is red, a looping exhaust, a trail, a light.
class CloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& car = SceneObject::Create("Car");
        renderer = &car.AddComponent<MeshRenderer>();
        renderer->SetSharedMesh(mesh);
        renderer->SetSharedMaterial(paint);
        renderer->SetCastShadows(false);
        renderer->GetMaterial().SetColor(kRed);
        exhaust = &car.AddComponent<ParticleSystem>();
        exhaust->Main().startLifetimeSeconds = ParticleRange::Constant(3.0f);
        exhaust->Main().maxParticles = 77;
        exhaust->Emission().rateOverTimePerSecond = 60.0f;
        exhaust->Emission().bursts = {{0.5f, 4}};
        trail = &car.AddComponent<TrailRenderer>();
        trail->timeSeconds = 2.0f;
        trail->widthUnits = 0.3f;
        light = &car.AddComponent<Light>();
        light->intensity = 2.5f;
        camera = &car.AddComponent<Camera>();
        camera->fieldOfViewDegrees = 40.0f;
        driver.RunFrames(10);
        car.GetTransform().SetPosition({0, 0, 5});
        driver.RunFrames(1);
    }

    Engine engine;
    HeadlessDriver driver{engine};
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>(Mesh::MakeBox({1, 1, 2}));
    std::shared_ptr<Material> paint = std::make_shared<Material>("Paint", kBlue);
    MeshRenderer* renderer = nullptr;
    ParticleSystem* exhaust = nullptr;
    TrailRenderer* trail = nullptr;
    Light* light = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CloneTest, ACloneCopiesEverySettingOfTheRenderComponents) {
    SceneObject& copy = SceneObject::Instantiate(renderer->Owner());

    auto& copyRenderer = *copy.GetComponent<MeshRenderer>();
    EXPECT_EQ(copyRenderer.SharedMesh(), mesh);
    EXPECT_EQ(copyRenderer.SharedMaterial(), paint);
    EXPECT_FALSE(copyRenderer.CastShadows());
    EXPECT_EQ(copyRenderer.DrawnMaterial()->GetColor(), kRed) << "the clone looks like the original";
    auto& copyExhaust = *copy.GetComponent<ParticleSystem>();
    EXPECT_EQ(copyExhaust.Main().StartLifetimeMultiplier(), 3.0f);
    EXPECT_EQ(copyExhaust.Main().maxParticles, 77);
    EXPECT_EQ(copyExhaust.Emission().bursts.size(), 1u);
    EXPECT_EQ(copyExhaust.Emission().bursts[0].count, 4);
    EXPECT_EQ(copy.GetComponent<TrailRenderer>()->timeSeconds, 2.0f);
    EXPECT_EQ(copy.GetComponent<TrailRenderer>()->widthUnits, 0.3f);
    EXPECT_EQ(copy.GetComponent<Light>()->intensity, 2.5f);
    EXPECT_EQ(copy.GetComponent<Camera>()->fieldOfViewDegrees, 40.0f);
}

TEST_F(CloneTest, ACloneHasStateOfItsOwn) {
    const std::size_t originalParticles = exhaust->ParticleCount();
    const std::size_t originalPoints = trail->Points().size();
    ASSERT_GT(originalParticles, 0u);
    ASSERT_GT(originalPoints, 0u);

    SceneObject& copy = SceneObject::Instantiate(renderer->Owner(), {50, 0, 0}, Quaternion(1, 0, 0, 0));
    auto& copyRenderer = *copy.GetComponent<MeshRenderer>();
    auto& copyExhaust = *copy.GetComponent<ParticleSystem>();
    auto& copyTrail = *copy.GetComponent<TrailRenderer>();
    EXPECT_TRUE(copyTrail.Points().empty());
    EXPECT_TRUE(copyExhaust.IsPlaying()) << "plays on awake as a new object";

    copyRenderer.GetMaterial().SetColor(kBlue);
    EXPECT_EQ(renderer->DrawnMaterial()->GetColor(), kRed) << "a flash on the clone stays on the clone";
    EXPECT_NE(copyRenderer.DrawnMaterial(), renderer->DrawnMaterial());

    copyExhaust.Stop(true);
    copyTrail.Clear();
    driver.RunFrames(1);
    EXPECT_GE(exhaust->ParticleCount(), originalParticles) << "stopping the clone leaves the original playing";
    EXPECT_TRUE(exhaust->IsPlaying());
    EXPECT_GE(trail->Points().size(), originalPoints);
    EXPECT_EQ(copyTrail.Points().back().position, Vector3(50, 0, 0));
}

TEST(RenderRegistryTest, EveryRenderComponentLeavesItsListWhenItsEngineGoes) {
    const std::size_t renderers = RenderRegistry<MeshRenderer>::CountForTesting();
    const std::size_t systems = RenderRegistry<ParticleSystem>::CountForTesting();
    const std::size_t cameras = RenderRegistry<Camera>::CountForTesting();
    {
        Engine engine;
        HeadlessDriver driver(engine);
        SceneObject& original = SceneObject::CreateTemplate("Effect");
        original.AddComponent<MeshRenderer>();
        original.AddComponent<ParticleSystem>();
        original.AddComponent<Camera>();
        for (int i = 0; i < 3; ++i) SceneObject::Instantiate(original);
        SceneObject::Destroy(*SceneObject::Find("Effect"));
        driver.RunFrames(2);
        EXPECT_EQ(RenderRegistry<MeshRenderer>::CountForTesting(), renderers + 3) << "the destroyed clone has left";
        EXPECT_EQ(RenderRegistry<ParticleSystem>::CountForTesting(), systems + 3);
    }
    EXPECT_EQ(RenderRegistry<MeshRenderer>::CountForTesting(), renderers);
    EXPECT_EQ(RenderRegistry<ParticleSystem>::CountForTesting(), systems);
    EXPECT_EQ(RenderRegistry<Camera>::CountForTesting(), cameras);
}

}  // namespace
}  // namespace engine
