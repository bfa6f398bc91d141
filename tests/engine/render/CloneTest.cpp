/*
 * Checks what SceneObject::Instantiate carries over from a source object to its copy, and which
 * components the per-type render lists report. The fixture gives one object five configured render
 * components and runs frames, so that live particles and trail points exist before a test clones
 * it. The registry tests build their own engines and read the lists through Listed, which visits
 * the active components of the current engine. Objects are created without naming an engine, so
 * each test has one alive first, and a newer engine takes over while it lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextMesh.h"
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
        // GetMaterial gives this renderer its own instance, so red goes there and paint stays
        // blue. The shared material must be set before this, because setting one later drops the
        // instance.
        renderer->GetMaterial().SetColor(kRed);
        exhaust = &car.AddComponent<ParticleSystem>();
        exhaust->Main().startLifetimeSeconds = ParticleRange::Constant(3.0f);
        exhaust->Main().maxParticles = 77;
        exhaust->Emission().rateOverTimePerSecond = 60.0f;
        // One burst of 4 at half a second. SetUp runs 11 frames at 60 per second, about 0.18 s, so
        // the particles alive when a test begins come from the rate, not from this burst.
        exhaust->Emission().bursts = {{0.5f, 4}};
        trail = &car.AddComponent<TrailRenderer>();
        trail->timeSeconds = 2.0f;
        trail->widthUnits = 0.3f;
        light = &car.AddComponent<Light>();
        light->intensity = 2.5f;
        camera = &car.AddComponent<Camera>();
        camera->fieldOfViewDegrees = 40.0f;
        // Ten frames at rest, then a jump of 5 units along z and one more frame, leave the
        // original with particles and trail points. ACloneHasStateOfItsOwn depends on both being
        // present.
        driver.RunFrames(10);
        car.GetTransform().SetPosition({0, 0, 5});
        driver.RunFrames(1);
    }

    // Declared first, so the engine exists before the driver that refers to it and is destroyed
    // after it.
    Engine engine;
    HeadlessDriver driver{engine};
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>(Mesh::MakeBox({1, 1, 2}));
    std::shared_ptr<Material> paint = std::make_shared<Material>("Paint", kBlue);
    // Borrowed pointers to components created in SetUp; the fixture does not delete them.
    MeshRenderer* renderer = nullptr;
    ParticleSystem* exhaust = nullptr;
    TrailRenderer* trail = nullptr;
    Light* light = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CloneTest, ACloneCopiesEverySettingOfTheRenderComponents) {
    SceneObject& copy = SceneObject::Instantiate(renderer->Owner());

    auto& copyRenderer = *copy.GetComponent<MeshRenderer>();
    // Mesh and shared material are compared as pointers: the clone must refer to the same assets,
    // not to equal copies of them.
    EXPECT_EQ(copyRenderer.SharedMesh(), mesh);
    EXPECT_EQ(copyRenderer.SharedMaterial(), paint);
    EXPECT_FALSE(copyRenderer.CastShadows());
    // Paint is blue, so red here can only come from the original's instance. The clone must
    // therefore take over the instance's look as well as the shared material.
    EXPECT_EQ(copyRenderer.DrawnMaterial()->GetColor(), kRed) << "the clone looks like the original";
    auto& copyExhaust = *copy.GetComponent<ParticleSystem>();
    // The multiplier reads as the upper end of the lifetime range, so Constant(3.0f) gives 3.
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
    // Counted before cloning, so that the checks at the end can show the original lost nothing.
    // The assertions on them rule out a test that passes merely because both were empty.
    const std::size_t originalParticles = exhaust->ParticleCount();
    const std::size_t originalPoints = trail->Points().size();
    ASSERT_GT(originalParticles, 0u);
    ASSERT_GT(originalPoints, 0u);

    SceneObject& copy = SceneObject::Instantiate(renderer->Owner(), {50, 0, 0}, Quaternion(1, 0, 0, 0));
    auto& copyRenderer = *copy.GetComponent<MeshRenderer>();
    auto& copyExhaust = *copy.GetComponent<ParticleSystem>();
    auto& copyTrail = *copy.GetComponent<TrailRenderer>();
    // Recorded points are state, not settings. If they were copied, the new trail would stretch
    // from the original's place to x = 50.
    EXPECT_TRUE(copyTrail.Points().empty());
    EXPECT_TRUE(copyExhaust.IsPlaying()) << "plays on awake as a new object";

    // Asking the clone for its material must not hand out the original's instance, otherwise this
    // blue would show on both objects.
    copyRenderer.GetMaterial().SetColor(kBlue);
    EXPECT_EQ(renderer->DrawnMaterial()->GetColor(), kRed) << "a flash on the clone stays on the clone";
    EXPECT_NE(copyRenderer.DrawnMaterial(), renderer->DrawnMaterial());

    copyExhaust.Stop(true);
    copyTrail.Clear();
    driver.RunFrames(1);
    // The original's counts may grow but not shrink: about 12 frames, or 0.2 s, have passed, while
    // its particles live 3 s and its trail points 2 s.
    EXPECT_GE(exhaust->ParticleCount(), originalParticles) << "stopping the clone leaves the original playing";
    EXPECT_TRUE(exhaust->IsPlaying());
    EXPECT_GE(trail->Points().size(), originalPoints);
    // The clone's trail was cleared, so its newest point comes from the frame just run and lies
    // where Instantiate placed the object.
    EXPECT_EQ(copyTrail.Points().back().position, Vector3(50, 0, 0));
}

// A render component written today: a defaulted copy, fields as plain members.
class Gauge : public Component, public RenderListed<Gauge> {
public:
    // The string and the vector own storage, so a correct copy has to duplicate their contents and
    // not just their bytes.
    int needle = 0;
    std::string label;
    std::vector<float> marks;
};

// Returns the components in visiting order. Comparing the whole vector with an expected one checks
// count and identity together. The pointers are borrowed and last only as long as their
// components.
template <class T>
std::vector<T*> Listed() {
    std::vector<T*> listed;
    RenderRegistry<T>::ForEachActive([&](T& component) { listed.push_back(&component); });
    return listed;
}

// Each render type's list holds a template's active clone (and not the inactive template),
// with the settings it was given: a field is copied without being listed anywhere by hand.
TEST(RenderRegistryTest, AnInstantiatedCopyKeepsEveryFieldAndIsListedAsItself) {
    Engine engine;
    SceneObject& original = SceneObject::CreateTemplate("Original");
    Gauge& gauge = original.AddComponent<Gauge>();
    gauge.needle = 7;
    gauge.label = "rpm";
    gauge.marks = {0.5f, 1.5f};
    original.AddComponent<Camera>().farClipDistance = 321.0f;
    original.AddComponent<Light>().intensity = 1.75f;
    original.AddComponent<TrailRenderer>().minVertexDistanceUnits = 0.25f;
    original.AddComponent<ParticleSystem>().Shape().radiusUnits = 2.5f;
    original.AddComponent<MeshRenderer>().SetDistantMesh(std::make_shared<Mesh>(Mesh::MakeBox({1, 1, 1})), 40.0f);
    original.AddComponent<TextMesh>().anchor = TextAlignment::LowerRight;

    SceneObject& copy = SceneObject::Instantiate(original);
    // A one-element list equal to the copy's component shows that the template is skipped and the
    // copy is not listed twice. It is an ASSERT because the next lines index element 0. The same
    // pattern repeats for each render type.
    ASSERT_EQ(Listed<Gauge>(), std::vector<Gauge*>{copy.GetComponent<Gauge>()});
    EXPECT_EQ(Listed<Gauge>()[0]->needle, 7);
    EXPECT_EQ(Listed<Gauge>()[0]->label, "rpm");
    EXPECT_EQ(Listed<Gauge>()[0]->marks, (std::vector<float>{0.5f, 1.5f}));
    ASSERT_EQ(Listed<Camera>(), std::vector<Camera*>{copy.GetComponent<Camera>()});
    EXPECT_EQ(Listed<Camera>()[0]->farClipDistance, 321.0f);
    ASSERT_EQ(Listed<Light>(), std::vector<Light*>{copy.GetComponent<Light>()});
    EXPECT_EQ(Listed<Light>()[0]->intensity, 1.75f);
    ASSERT_EQ(Listed<TrailRenderer>(), std::vector<TrailRenderer*>{copy.GetComponent<TrailRenderer>()});
    EXPECT_EQ(Listed<TrailRenderer>()[0]->minVertexDistanceUnits, 0.25f);
    ASSERT_EQ(Listed<ParticleSystem>(), std::vector<ParticleSystem*>{copy.GetComponent<ParticleSystem>()});
    EXPECT_EQ(Listed<ParticleSystem>()[0]->Shape().radiusUnits, 2.5f);
    ASSERT_EQ(Listed<MeshRenderer>(), std::vector<MeshRenderer*>{copy.GetComponent<MeshRenderer>()});
    EXPECT_EQ(Listed<MeshRenderer>()[0]->DistantMeshFromUnits(), 40.0f);
    // Pointer equality again: the distant mesh is shared between template and copy, not
    // duplicated.
    EXPECT_EQ(Listed<MeshRenderer>()[0]->DistantMesh(), original.GetComponent<MeshRenderer>()->DistantMesh());
    ASSERT_EQ(Listed<TextMesh>(), std::vector<TextMesh*>{copy.GetComponent<TextMesh>()});
    EXPECT_EQ(Listed<TextMesh>()[0]->anchor, TextAlignment::LowerRight);

    SceneObject::Destroy(copy);
    HeadlessDriver(engine).RunFrames(1);
    // CountIn includes inactive components, unlike ForEachActive, so the template alone still
    // gives 1. The counts are read after a full frame has followed Destroy.
    EXPECT_EQ(RenderRegistry<Gauge>::CountIn(engine), 1u) << "the destroyed copy has left; the template stays listed";
    EXPECT_EQ(RenderRegistry<MeshRenderer>::CountIn(engine), 1u);
}

TEST(RenderRegistryTest, TwoEnginesShareNoListAndEachListGoesWithItsEngine) {
    Engine first;
    SceneObject& car = SceneObject::Create("Car");
    car.SetTag(Camera::kMainCameraTag);
    car.AddComponent<MeshRenderer>();
    Camera& camera = car.AddComponent<Camera>();
    // Remembered so that the check after the block can show that the two renderers added under the
    // second engine did not raise the first engine's count.
    const std::uint64_t firstAdded = RenderRegistry<MeshRenderer>::AddedCount();
    {
        // Leaving the block destroys this engine and makes the first one current again, which the
        // last three checks rely on.
        Engine second;  // current while it lives
        EXPECT_TRUE(Listed<MeshRenderer>().empty()) << "the first engine's renderer is not the second's";
        EXPECT_EQ(RenderRegistry<MeshRenderer>::AddedCount(), 0u);
        SceneObject& other = SceneObject::Create("Other");
        other.AddComponent<MeshRenderer>();
        SceneObject::Instantiate(other);
        // One renderer was added directly and one came from Instantiate, so a clone is listed just
        // as an added component is.
        EXPECT_EQ(Listed<MeshRenderer>().size(), 2u);
        EXPECT_EQ(RenderRegistry<MeshRenderer>::CountIn(first), 1u);
        // The car carries the main camera tag, but its camera belongs to the first engine, so the
        // lookup must return null and not reach across engines.
        EXPECT_EQ(Camera::Main(), nullptr) << "no camera of this engine";
    }
    EXPECT_EQ(Listed<MeshRenderer>(), std::vector<MeshRenderer*>{car.GetComponent<MeshRenderer>()});
    EXPECT_EQ(RenderRegistry<MeshRenderer>::AddedCount(), firstAdded);
    EXPECT_EQ(Camera::Main(), &camera);
}

}  // namespace
}  // namespace engine
