// What the renderer leaves out of the GL work it sends: state that would repeat the last value,
// the texture of materials without one, and binds per batch that every batch shares. None of it
// may change a pixel.

#include <functional>

#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/gl/GlStateCache.h"
#include "engine/render/TextMesh.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace engine::testing {
namespace {

struct QuadPainter : Canvas2DPainter {
    QuadPainter() { Canvas2DPainters::Add(*this); }
    ~QuadPainter() override { Canvas2DPainters::Remove(*this); }
    void Paint(Canvas2D& canvas) override {
        canvas.DrawQuad({20, 20, 120, 60}, Color{0.2f, 0.8f, 0.3f, 0.7f});
        canvas.DrawText("42", {20, 100, 200, 60}, TextStyle{});
    }
};

std::shared_ptr<Texture> CheckerTexture() {
    auto texture = std::make_shared<Texture>("Checker", 8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, (x + y) % 2 == 0 ? Color{1, 1, 1, 1} : Color{0.9f, 0.3f, 0.1f, 1});
    }
    return texture;
}

class GlStateCacheTest : public GlTest {
protected:
    void TearDown() override { gl::State().SetSendEverything(false); }

    // Every pass at once: opaque batches textured and not, a mirrored one, a transparent one,
    // blob shadows, the sky, particles, a trail, world text and the 2D pass.
    void BuildEveryPass() {
        AddCamera({0.0f, 3.0f, -9.0f}).GetTransform().SetEulerAngles({15.0f, 0.0f, 0.0f});
        SceneObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        auto box = BoxMesh();
        auto red = std::make_shared<Material>("Red", Color{0.9f, 0.1f, 0.1f, 1.0f});
        auto skin = std::make_shared<Material>("Skin", Color{1, 1, 1, 1});
        skin->SetMainTexture(CheckerTexture());
        auto glass = std::make_shared<Material>("Glass", Color{0.2f, 0.4f, 0.9f, 0.5f});
        AddBox({0.0f, -0.5f, 10.0f}, std::make_shared<Mesh>(Mesh::MakeBox({30.0f, 1.0f, 40.0f})),
               std::make_shared<Material>("Ground", Color{0.4f, 0.4f, 0.4f, 1.0f}))
            .SetCastShadows(false);
        AddBox({-2.0f, 0.8f, 0.0f}, box, red);
        AddBox({2.0f, 0.8f, 2.0f}, box, skin);
        AddBox({0.0f, 0.8f, 6.0f}, box, red).GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
        AddBox({0.5f, 1.0f, -2.0f}, box, glass);
        SceneObject& effect = SceneObject::Create("Sparks");
        effect.GetTransform().SetPosition({-1.0f, 2.0f, 1.0f});
        auto& sparks = effect.AddComponent<ParticleSystem>();
        sparks.Main().looping = false;
        sparks.Main().startLifetimeSeconds = ParticleRange::Constant(5.0f);
        sparks.Main().startSpeedUnitsPerSecond = ParticleRange::Constant(0.0f);
        sparks.Emission().rateOverTimePerSecond = 0.0f;
        sparks.Emission().bursts.push_back({0.0f, 1});
        sparks.Play();
        SceneObject& car = SceneObject::Create("Car");
        auto& trail = car.AddComponent<TrailRenderer>();
        trail.widthUnits = 0.4f;
        trail.timeSeconds = 100.0f;
        trailOwner_ = &car;
        auto& text = SceneObject::Create("Sign").AddComponent<TextMesh>();
        text.text = "GO";
        text.GetTransform().SetPosition({0.0f, 3.0f, 4.0f});
        text.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    }
    // The same frames each time: the trail's points come from fixed steps.
    void RunTheFrames() {
        trailOwner_->GetTransform().SetPosition({-3.0f, 0.2f, 1.0f});
        for (int i = 0; i < 6; ++i) {
            trailOwner_->GetTransform().Translate({0.5f, 0.0f, 0.0f});
            RunFrames(1);
        }
    }

    SceneObject* trailOwner_ = nullptr;
};

TEST_F(GlStateCacheTest, FramesLookTheSameWhetherRepeatedStateIsDroppedOrEverythingIsSent) {
    BuildEveryPass();
    QuadPainter painter;
    RunTheFrames();
    const std::vector<std::uint8_t> cached = grabber->pixels;
    const int callsCached = renderer->LastFrameStats().stateCallsSent;
    EXPECT_GE(renderer->LastFrameStats().meshBatches, 4);
    EXPECT_GT(renderer->LastFrameStats().particlesDrawn, 0);

    gl::State().SetSendEverything(true);
    RunTheFrames();
    EXPECT_EQ(grabber->CountDifferent(cached, 0), 0) << "a state the frame needed was dropped as a repeat";
    EXPECT_GT(renderer->LastFrameStats().stateCallsSent, callsCached + 20) << "the cache dropped little";
}

TEST_F(GlStateCacheTest, AfterAFrameWhatTheCacheKnowsIsWhatGlReports) {
    BuildEveryPass();
    QuadPainter painter;
    for (int frame = 0; frame < 3; ++frame) {
        RunTheFrames();
        // Read between frames, as nothing of the renderer runs then: a bind made behind the
        // cache's back during the frame shows here.
        EXPECT_EQ(gl::State().DifferencesFromGl(), "");
    }
}

TEST_F(GlStateCacheTest, AWhiteMainTextureDrawsTheSamePixelsAsNoTexture) {
    AddCamera();
    SceneObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({40.0f, 20.0f, 0.0f});
    renderer->Environment().fog.startDistanceUnits = 2.0f;  // fogged a little, as the game's are
    renderer->Environment().fog.endDistanceUnits = 30.0f;
    auto white = std::make_shared<Texture>("White", 2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) white->SetPixel(x, y, Color{1, 1, 1, 1});
    for (const Color color : {Color{0.7f, 0.3f, 0.2f, 1.0f}, Color{0.2f, 0.5f, 0.8f, 0.6f}}) {
        auto plain = std::make_shared<Material>("Plain", color);
        MeshRenderer& box = AddBox({0.3f, 1.0f, 1.0f}, BoxMesh(2.0f), plain);
        RunFrames(1);
        const std::vector<std::uint8_t> untextured = grabber->pixels;
        auto textured = std::make_shared<Material>("Textured", color);
        textured->SetMainTexture(white);
        box.SetSharedMaterial(textured);
        RunFrames(1);
        EXPECT_EQ(grabber->CountDifferent(untextured, 0), 0) << "alpha " << color.a;
        SceneObject::Destroy(box.Owner());
    }
}

TEST_F(GlStateCacheTest, EachMoreBatchOfTheSameLookCostsOneVertexArrayBindAndNothingElse) {
    AddCamera({0.0f, 3.0f, -12.0f});
    auto material = std::make_shared<Material>("Grey", Color{0.6f, 0.6f, 0.6f, 1.0f});
    auto skin = std::make_shared<Material>("Skin", Color{1, 1, 1, 1});
    skin->SetMainTexture(CheckerTexture());
    for (const auto& look : {material, skin}) {
        std::vector<MeshRenderer*> boxes{&AddBox({0.0f, 1.0f, 0.0f}, BoxMesh(), look)};
        // The second frame of each: the first also prepares the new meshes for GL.
        RunFrames(2);
        const int oneBatch = renderer->LastFrameStats().stateCallsSent;
        for (int i = 1; i < 10; ++i) {
            // Each its own mesh, so each its own batch.
            boxes.push_back(&AddBox({static_cast<float>(i % 5) * 1.5f - 3.0f, 1.0f, static_cast<float>(i / 5) * 2.0f}, BoxMesh(), look));
        }
        RunFrames(2);
        EXPECT_EQ(renderer->LastFrameStats().meshBatches, 10) << look->Name();
        EXPECT_EQ(renderer->LastFrameStats().stateCallsSent, oneBatch + 9) << look->Name();
        for (MeshRenderer* box : boxes) SceneObject::Destroy(box->Owner());
        RunFrames(1);
    }
}

}  // namespace
}  // namespace engine::testing
