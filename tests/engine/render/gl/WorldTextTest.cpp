// TextMeshes drawn by the GL renderer on real pixels: where the anchor puts them, in their
// colour, one line per characterSize, readable from the camera looking along their forward
// axis, hidden by what stands in front of them, fogged, and nothing at all (no pixels, no draw
// call) when they face away, are switched off or have nothing to show.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlWorldTextPass.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace engine::testing {
namespace {

using gl::WorldTextPass;

constexpr float kCameraDistanceUnits = 6.0f;

// The pixels whose red channel shows the red text over the black background.
struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    double sumX = 0.0, sumY = 0.0;
    int brightest = 0;   // the highest red
    int tinted = 0;      // ink pixels with some green or blue: not the text's pure red
    std::vector<int> rows;  // ink pixels per screen row, bottom first

    float CentreX() const { return 0.5f * static_cast<float>(minX + maxX); }
    float CentreY() const { return 0.5f * static_cast<float>(minY + maxY); }
    double MeanX() const { return sumX / std::max(count, 1); }
    double MeanY() const { return sumY / std::max(count, 1); }
};

// Ink pixels in the square of that half-size around a screen point.
int InkAround(const FrameGrabber& frame, int centreX, int centreY, int half, int threshold = 100) {
    int inside = 0;
    for (int y = centreY - half; y <= centreY + half; ++y)
        for (int x = centreX - half; x <= centreX + half; ++x) inside += frame.At(x, y)[0] >= threshold ? 1 : 0;
    return inside;
}

Ink FindInk(const FrameGrabber& frame, int threshold = 100) {
    Ink ink;
    ink.rows.assign(static_cast<std::size_t>(frame.height), 0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgba p = frame.At(x, y);
            if (p[0] < threshold) continue;
            ++ink.count;
            ink.brightest = std::max(ink.brightest, p[0]);
            if (p[1] > 5 || p[2] > 5) ++ink.tinted;
            ++ink.rows[static_cast<std::size_t>(y)];
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            ink.sumX += x;
            ink.sumY += y;
        }
    }
    return ink;
}

class WorldTextTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        camera = &AddCamera({0.0f, 0.0f, -kCameraDistanceUnits});
        camera->backgroundColor = Color{0.0f, 0.0f, 0.0f, 1.0f};
        renderer->Environment().sky.enabled = false;
        renderer->Environment().fog.enabled = false;
    }

    TextMesh& AddText(const std::string& text, const Vector3& position = Vector3(0.0f), float characterSize = 1.0f) {
        SceneObject& object = SceneObject::Create("Text");
        object.GetTransform().SetPosition(position);
        auto& mesh = object.AddComponent<TextMesh>();
        mesh.text = text;
        mesh.characterSize = characterSize;
        mesh.color = Color{1.0f, 0.0f, 0.0f, 1.0f};
        return mesh;
    }

    // Screen pixels one world unit covers at the text's depth.
    float PixelsPerUnit() const {
        return static_cast<float>(grabber->height) * 0.5f / std::tan(glm::radians(camera->fieldOfViewDegrees * 0.5f)) /
               kCameraDistanceUnits;
    }

    Camera* camera = nullptr;
};

TEST_F(WorldTextTest, TheAnchorPointOfTheTextSitsAtItsObjectAndTheTextIsInItsColourAndScale) {
    RunFrames(1);
    const int callsWithoutText = renderer->LastFrameStats().drawCalls;
    struct Case {
        TextAlignment anchor;
        float scale;
        int sideX;  // where the ink lies from the anchor on screen: -1 left of it, 0 around it, 1 right
        int sideY;  // -1 below, 0 around, 1 above
    };
    const Case cases[] = {
        {TextAlignment::MiddleCenter, 1.0f, 0, 0},
        {TextAlignment::UpperLeft, 1.0f, 1, -1},
        {TextAlignment::LowerRight, 1.0f, -1, 1},
        {TextAlignment::MiddleLeft, 2.0f, 1, 0},
    };
    const float centreX = static_cast<float>(grabber->width) * 0.5f;
    const float centreY = static_cast<float>(grabber->height) * 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE("anchor " + std::to_string(static_cast<int>(c.anchor)) + ", scale " + std::to_string(c.scale));
        TextMesh& text = AddText("HH");
        text.anchor = c.anchor;
        text.GetTransform().SetLocalScale(Vector3(c.scale));
        RunFrames(1);
        const Ink ink = FindInk(*grabber);
        ASSERT_GT(ink.count, 500);
        EXPECT_EQ(renderer->LastFrameStats().drawCalls, callsWithoutText + 1);
        EXPECT_GT(ink.brightest, 240);
        EXPECT_EQ(ink.tinted, 0) << "pure red text over black";

        // An "H" is about 0.63 of a line high (cap height over DejaVu's line of 1.16 em).
        const float linePixels = PixelsPerUnit() * c.scale;
        const float inkHeight = static_cast<float>(ink.maxY - ink.minY + 1);
        EXPECT_NEAR(inkHeight / linePixels, 0.63f, 0.08f);
        const float slack = 0.3f * linePixels;  // the glyphs' side bearings and the line's descent
        auto expectSide = [&](int side, float low, float high, float anchor, const char* axis) {
            const bool placed = side > 0   ? low >= anchor - 2.0f && low <= anchor + slack
                                : side < 0 ? high <= anchor + 2.0f && high >= anchor - slack
                                           : std::abs(0.5f * (low + high) - anchor) <= 3.0f + 0.1f * linePixels;
            EXPECT_TRUE(placed) << axis << ": ink " << low << ".." << high << ", anchor " << anchor;
        };
        expectSide(c.sideX, static_cast<float>(ink.minX), static_cast<float>(ink.maxX), centreX, "x");
        expectSide(c.sideY, static_cast<float>(ink.minY), static_cast<float>(ink.maxY), centreY, "y");
        SceneObject::Destroy(text.Owner());
    }
}

TEST_F(WorldTextTest, LinesAreOneCharacterSizeApartAndReadFromTheSideTheForwardAxisLooksAlong) {
    // "L" shows its orientation: most ink on its left (its stem) and low (its foot). The second
    // view turns both the camera and the text round: the text still reads the right way.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "camera and text turned round" : "both facing +z");
        const Vector3 turn{0.0f, turned ? 180.0f : 0.0f, 0.0f};
        camera->GetTransform().SetPosition({0.0f, 0.0f, turned ? kCameraDistanceUnits : -kCameraDistanceUnits});
        camera->GetTransform().SetEulerAngles(turn);
        TextMesh& text = AddText("L\nL", Vector3(0.0f), 0.8f);
        text.GetTransform().SetEulerAngles(turn);
        RunFrames(1);
        const Ink ink = FindInk(*grabber);
        ASSERT_GT(ink.count, 300);
        EXPECT_LT(ink.MeanX(), ink.CentreX() - 2.0) << "mirrored";
        // Two runs of inked rows with a gap between; their tops are one line apart.
        std::vector<int> tops;
        for (int y = ink.maxY; y >= ink.minY; --y) {
            if (ink.rows[static_cast<std::size_t>(y)] > 0 && ink.rows[static_cast<std::size_t>(y) + 1] == 0) tops.push_back(y);
        }
        ASSERT_EQ(tops.size(), 2u);
        EXPECT_NEAR(static_cast<float>(tops[0] - tops[1]), 0.8f * PixelsPerUnit(), 2.5f);
        // Within the upper line, the foot puts more ink in its lower half.
        int upperHalf = 0;
        int lowerHalf = 0;
        const int middle = tops[0] - static_cast<int>(0.8f * PixelsPerUnit() * 0.63f * 0.5f);
        for (int y = tops[0]; y > tops[1]; --y) (y > middle ? upperHalf : lowerHalf) += ink.rows[static_cast<std::size_t>(y)];
        EXPECT_GT(lowerHalf, upperHalf) << "upside down";
        SceneObject::Destroy(text.Owner());
    }
}

TEST_F(WorldTextTest, TextsThatFaceAwayAreSwitchedOffOrShowNothingDrawNoPixelsAndNoCalls) {
    RunFrames(1);
    const std::vector<std::uint8_t> empty = grabber->pixels;
    const int callsWithoutText = renderer->LastFrameStats().drawCalls;
    const struct Case {
        const char* name;
        std::function<void(TextMesh&)> change;
    } cases[] = {
        {"facing away", [](TextMesh& t) { t.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f}); }},
        {"mirrored, so its readable side faces away", [](TextMesh& t) { t.GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f}); }},
        {"disabled", [](TextMesh& t) { t.SetEnabled(false); }},
        {"on an inactive object", [](TextMesh& t) { t.Owner().SetActive(false); }},
        {"under an inactive parent",
         [](TextMesh& t) {
             SceneObject& parent = SceneObject::Create("Parent");
             t.GetTransform().SetParent(&parent.GetTransform());
             parent.SetActive(false);
         }},
        {"behind the camera", [](TextMesh& t) { t.GetTransform().SetPosition({0.0f, 0.0f, -12.0f}); }},
        {"empty", [](TextMesh& t) { t.text.clear(); }},
        {"only line breaks and spaces", [](TextMesh& t) { t.text = "\n \n"; }},
        {"transparent", [](TextMesh& t) { t.color.a = 0.0f; }},
        {"no size", [](TextMesh& t) { t.characterSize = 0.0f; }},
        {"a size that is not a number", [](TextMesh& t) { t.characterSize = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextMesh& text = AddText("HH");
        c.change(text);
        const LogCapture log;
        RunFrames(2);
        EXPECT_EQ(grabber->CountDifferent(empty, 0), 0);
        EXPECT_EQ(renderer->LastFrameStats().drawCalls, callsWithoutText);
        EXPECT_TRUE(log.Lines().empty()) << "nothing to draw is not a failure: " << log.Lines().front();
        SceneObject::Destroy(text.Owner());
    }
}

TEST_F(WorldTextTest, GeometryInFrontHidesTheTextAndFogTintsAFarOne) {
    AddText("HHHHH");
    RunFrames(1);
    // A box 4 units from the camera, 0.4 wide: a square of this half-size around the centre.
    const int half = static_cast<int>(0.2f / 4.0f * PixelsPerUnit() * kCameraDistanceUnits) - 3;
    const int centreX = grabber->width / 2;
    const int centreY = grabber->height / 2;
    ASSERT_GT(InkAround(*grabber, centreX, centreY, half), 200) << "the fixture needs ink behind the box";
    auto blue = std::make_shared<Material>("Blue", Color{0.0f, 0.0f, 1.0f, 1.0f});
    MeshRenderer& box = AddBox({0.0f, 0.0f, -2.0f}, BoxMesh(0.4f), blue);
    RunFrames(1);
    const Ink hidden = FindInk(*grabber);
    EXPECT_EQ(InkAround(*grabber, centreX, centreY, half), 0) << "the box in front covers the text";
    EXPECT_GT(hidden.count, 500) << "the text beside the box is still drawn";
    SceneObject::Destroy(box.Owner());

    // A far text above the near one, as large on screen. The fog starts beyond the near one.
    AddText("HHHHH", {0.0f, 8.0f, 30.0f}, 6.0f);
    FogSettings& fog = renderer->Environment().fog;
    fog.enabled = true;
    fog.color = Color{0.0f, 1.0f, 0.0f, 1.0f};
    fog.startDistanceUnits = 10.0f;
    fog.endDistanceUnits = 60.0f;
    RunFrames(1);
    int nearGreened = 0;
    int farGreened = 0;
    for (int y = 0; y < grabber->height; ++y) {
        for (int x = 0; x < grabber->width; ++x) {
            const Rgba p = grabber->At(x, y);
            if (p[0] > 60 && p[1] > 60) ++(y > centreY + 80 ? farGreened : nearGreened);
        }
    }
    EXPECT_GT(farGreened, 200) << "the far text is tinted towards the fog's green";
    EXPECT_EQ(nearGreened, 0) << "the near text, before the fog's start, stays red";
    EXPECT_GT(InkAround(*grabber, centreX, centreY, half), 200) << "the near text is drawn again once the box is gone";
}

TEST(WorldTextRasterSize, SizesComeInFewStepsAndShrinkALineByAtMostAnEighth) {
    std::vector<float> sizes;
    for (float line = WorldTextPass::kSmallestSizePixels; line <= WorldTextPass::kLargestSizePixels; line += 0.25f) {
        const float size = WorldTextPass::RasterSizeFor(line);
        EXPECT_GE(size, line - 0.5f) << line;
        EXPECT_LE(size, line * 1.125f + 0.5f) << line;
        sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    EXPECT_LE(sizes.size(), 25u);
    EXPECT_EQ(WorldTextPass::RasterSizeFor(0.0f), WorldTextPass::kSmallestSizePixels);
    EXPECT_EQ(WorldTextPass::RasterSizeFor(std::nanf("")), WorldTextPass::kSmallestSizePixels);
    EXPECT_EQ(WorldTextPass::RasterSizeFor(1e9f), WorldTextPass::kLargestSizePixels);
}

}  // namespace
}  // namespace engine::testing
