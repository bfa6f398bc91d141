/*
 * Tests how a MeshRenderer chooses between a shared material and an instance of its own, and how
 * Texture treats wrong sizes and coordinates. Renderers made by the fixture all point at one
 * material; GetMaterial copies it for a single renderer, and DrawnMaterial returns that copy until
 * SetSharedMaterial drops it. The texture tests use Texture alone, without an engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

const Color kGrass{0.2f, 0.6f, 0.2f, 1.0f};
const Color kSand{0.9f, 0.8f, 0.5f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Googletest builds a new fixture for each test, so every test starts with a green ground
// material, whatever another did to it.
class MaterialTest : public ::testing::Test {
protected:
    MeshRenderer& MakeGroundPiece(const char* name) {
        auto& renderer = SceneObject::Create(name).AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(ground);
        return renderer;
    }

    Engine engine;
    HeadlessDriver driver{engine};
    std::shared_ptr<Material> ground = std::make_shared<Material>("Ground", kGrass);
};

TEST_F(MaterialTest, ChangingASharedMaterialsColourReachesEveryRendererWithoutAnInstance) {
    MeshRenderer& first = MakeGroundPiece("Ground A");
    MeshRenderer& second = MakeGroundPiece("Ground B");
    driver.RunFrames(1);

    // A frame has already run, so the change must reach renderers that were set up earlier, not
    // just new ones.
    ground->SetColor(kSand);

    for (MeshRenderer* renderer : {&first, &second}) {
        EXPECT_EQ(renderer->SharedMaterial(), ground);
        EXPECT_FALSE(renderer->HasMaterialInstance());
        EXPECT_EQ(renderer->DrawnMaterial()->GetColor(), kSand);
    }
}

TEST_F(MaterialTest, AMaterialInstanceIsCopiedOnFirstUseAndThenIndependentOfTheSharedMaterial) {
    MeshRenderer& flashing = MakeGroundPiece("Car");
    MeshRenderer& other = MakeGroundPiece("Ground");
    auto skin = std::make_shared<Texture>("Skin", 2, 2);
    ground->SetMainTexture(skin);

    Material& instance = flashing.GetMaterial();
    // Compares addresses: a second call that made another copy would lose changes made through the
    // first reference.
    EXPECT_EQ(&flashing.GetMaterial(), &instance) << "later calls return the same instance";
    EXPECT_EQ(instance.GetColor(), kGrass);
    EXPECT_EQ(instance.MainTexture(), skin);
    EXPECT_EQ(instance.Name(), "Ground (Instance)");
    EXPECT_EQ(flashing.DrawnMaterial(), &instance);

    instance.SetColor(kRed);
    // Clearing the texture on the instance must leave the one on ground in place; only the pointer
    // held by the copy changes.
    instance.SetMainTexture(nullptr);
    EXPECT_EQ(ground->GetColor(), kGrass) << "the instance's changes stay on its renderer";
    EXPECT_EQ(ground->MainTexture(), skin);
    EXPECT_EQ(other.DrawnMaterial()->GetColor(), kGrass);

    ground->SetColor(kSand);
    EXPECT_EQ(flashing.DrawnMaterial()->GetColor(), kRed) << "the shared colour no longer reaches the instance";
    EXPECT_EQ(other.DrawnMaterial()->GetColor(), kSand);
}

TEST_F(MaterialTest, SettingANewSharedMaterialDropsTheInstance) {
    MeshRenderer& renderer = MakeGroundPiece("Car");
    renderer.GetMaterial().SetColor(kRed);
    auto paint = std::make_shared<Material>("Paint", kSand);

    renderer.SetSharedMaterial(paint);

    EXPECT_FALSE(renderer.HasMaterialInstance());
    EXPECT_EQ(renderer.DrawnMaterial(), paint.get());
    // This call creates an instance again, so it has to come after the check that none exists.
    EXPECT_EQ(renderer.GetMaterial().GetColor(), kSand) << "a new instance comes from the new shared material";
}

TEST_F(MaterialTest, ARendererWithoutASharedMaterialDrawsNothingUntilItAsksForAWhiteInstance) {
    auto& renderer = SceneObject::Create("Bare").AddComponent<MeshRenderer>();
    // Must be read before GetMaterial, which creates the instance and so ends the null state.
    EXPECT_EQ(renderer.DrawnMaterial(), nullptr);
    EXPECT_EQ(renderer.GetMaterial().GetColor(), Color{});
    EXPECT_EQ(renderer.DrawnMaterial(), &renderer.GetMaterial());
}

TEST(TextureTest, PixelsOfTheWrongSizeAreRefusedAndThePresentPixelsKept) {
    LogCapture log;
    Texture texture("Skin", 2, 1);
    // Two pixels of four bytes each need exactly 8 bytes, in red, green, blue, alpha order.
    ASSERT_TRUE(texture.SetPixels({255, 0, 0, 255, 0, 0, 255, 128}));
    const std::uint64_t version = texture.Version();

    EXPECT_FALSE(texture.SetPixels({1, 2, 3}));
    EXPECT_FALSE(texture.Reset(-1, 4, {}));
    EXPECT_TRUE(log.Contains("texture: 'Skin' was given 3 bytes for 2 x 1 pixels"));
    // An unchanged version shows that neither refused call counted as a change to the image.
    EXPECT_EQ(texture.Version(), version);
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.GetPixel(0, 0), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(texture.GetPixel(1, 0).a, 128.0f / 255.0f);
}

TEST(TextureTest, PixelAccessOutsideTheImageNeitherWritesNorReadsOutOfBounds) {
    Texture texture("Tiny", 2, 2);
    EXPECT_TRUE(texture.SetPixel(1, 1, Color{0.0f, 0.0f, 0.0f, 1.0f}));
    // One step past each edge, then a far corner. Row 1 << 30 times width 2 is 2^31, beyond a
    // 32-bit int, so a range check made on a computed index could be fooled.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {1 << 30, 1 << 30}}) {
        EXPECT_FALSE(texture.SetPixel(x, y, kRed)) << x << "," << y;
    }
    // (5, 5) clamps to (1, 1), the black pixel written above, which also shows that the refused
    // red writes left it alone.
    EXPECT_EQ(texture.GetPixel(5, 5), (Color{0.0f, 0.0f, 0.0f, 1.0f})) << "reads clamp to the nearest edge pixel";
    // An image without pixels has no edge to clamp to, so reading it gives transparent black.
    EXPECT_EQ(Texture("Empty", 0, 0).GetPixel(0, 0), (Color{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Texture("Huge", -5, 1 << 30).Pixels().size(), 0u);
}

}  // namespace
}  // namespace engine
