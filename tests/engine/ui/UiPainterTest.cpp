/*
 * Checks how UI widgets turn into 2D draw calls. A test builds widgets on the fixture's canvas,
 * then calls Paint, which passes a RecordingCanvas through Canvas2DPainters::PaintAll to the
 * UiPainter that the fixture added, and returns the recorded calls. Widgets must be complete
 * before Paint. The tests look calls up by index, so they also fix the paint order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"

namespace engine::testing {
namespace {

// A 2D pass that records what it is asked to draw.
class RecordingCanvas : public Canvas2D {
public:
    // Holds any of the four draw kinds; fields that a kind does not use stay empty. Colours and
    // textures are dropped, so the tests cannot check them.
    struct Call {
        std::string kind;
        Rect2D rect;
        Rect2D uv;
        std::array<Vector2, 4> corners{};
        std::string text;
        TextStyle style;
    };

    int WidthPixels() const override { return 1080; }
    int HeightPixels() const override { return 1920; }
    void DrawQuad(const Rect2D& rect, const Color&) override { calls.push_back({"quad", rect, {}, {}, {}, {}}); }
    void DrawImage(const Rect2D& rect, const std::shared_ptr<Texture>&, const Color&, const Rect2D& uv) override {
        calls.push_back({"image", rect, uv, {}, {}, {}});
    }
    void DrawCorners(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>&, const std::shared_ptr<Texture>&,
                     const Color&) override {
        calls.push_back({"corners", {}, {}, corners, {}, {}});
    }
    void DrawText(std::string_view utf8, const Rect2D& box, const TextStyle& style) override {
        calls.push_back({"text", box, {}, {}, std::string(utf8), style});
    }

    std::vector<Call> calls;
};

class UiPainterTest : public UiFixture {
protected:
    UiPainterTest() { engine.AddSubsystem(std::make_unique<UiPainter>()); }

    // Runs no frame: the painters draw straight into a fresh recorder, so calls from an earlier
    // Paint are not carried over.
    std::vector<RecordingCanvas::Call> Paint() {
        RecordingCanvas recording;
        Canvas2DPainters::PaintAll(recording);
        return recording.calls;
    }
};

TEST_F(UiPainterTest, ASlicedImageBecomesNinePiecesWithUnstretchedCorners) {
    Image& panel = MakeImage("Panel", {{100, 100}, {400, 300}});
    // Four different borders make swapped sides show up: the checks read them as left 10, bottom
    // 20, right 30, top 40.
    panel.sprite = {std::make_shared<Texture>("Panel", 100, 100), {10, 20, 30, 40}};
    panel.type = ImageType::Sliced;
    const auto calls = Paint();
    ASSERT_EQ(calls.size(), 9u);
    const RecordingCanvas::Call& bottomLeft = calls[0];
    EXPECT_EQ(bottomLeft.kind, "image");
    EXPECT_FLOAT_EQ(bottomLeft.rect.x, 100);
    EXPECT_FLOAT_EQ(bottomLeft.rect.width, 10);
    EXPECT_FLOAT_EQ(bottomLeft.rect.height, 20);
    EXPECT_FLOAT_EQ(bottomLeft.uv.width, 0.1f);
    // Pieces run left to right from the bottom row up, so index 4 is the centre. It gets what the
    // borders leave: 400 - 10 - 30 = 360 by 300 - 20 - 40 = 240.
    const RecordingCanvas::Call& middle = calls[4];
    EXPECT_FLOAT_EQ(middle.rect.x, 110);
    EXPECT_FLOAT_EQ(middle.rect.width, 360) << "the middle stretches";
    EXPECT_FLOAT_EQ(middle.rect.height, 240);
    EXPECT_FLOAT_EQ(middle.uv.x, 0.1f);
    EXPECT_FLOAT_EQ(middle.uv.width, 0.6f);
    const RecordingCanvas::Call& topRight = calls[8];
    EXPECT_FLOAT_EQ(topRight.rect.x + topRight.rect.width, 500);
    EXPECT_FLOAT_EQ(topRight.rect.width, 30);
    EXPECT_FLOAT_EQ(topRight.rect.height, 40);
}

TEST_F(UiPainterTest, PlainTurnedAndTextItemsUseTheMatchingDrawCalls) {
    MakeImage("Backdrop", {{0, 0}, {1080, 1920}});  // no texture: a plain quad
    Image& sunburst = MakeImage("Sunburst", {{440, 860}, {200, 200}});
    auto* rect = sunburst.GetComponent<RectTransform>();
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {540, 960};
    sunburst.GetTransform().SetLocalEulerAngles({0, 0, 90});
    Text& label = MakeRect("Coins", {{100, 1700}, {400, 100}}).Owner().AddComponent<Text>();
    label.text = "150";
    label.alignment = TextAlignment::MiddleRight;
    label.fontName = "DejaVuSans-Bold";
    label.fontSize = 60;

    const auto calls = Paint();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, "quad");
    EXPECT_EQ(calls[1].kind, "corners");
    // The corner starts at (-100, -100) from the centred pivot (540, 960); the turn takes it to
    // (100, -100), which gives (640, 860).
    EXPECT_NEAR(calls[1].corners[0].x, 640.0f, 1e-3f) << "a quarter turn puts the bottom-left corner at the bottom-right";
    EXPECT_NEAR(calls[1].corners[0].y, 860.0f, 1e-3f);
    EXPECT_EQ(calls[2].kind, "text");
    EXPECT_EQ(calls[2].text, "150");
    EXPECT_EQ(calls[2].style.alignX, TextAlignX::Right);
    EXPECT_EQ(calls[2].style.alignY, TextAlignY::Middle);
    // The test asks for bold through the font's name alone.
    EXPECT_TRUE(calls[2].style.bold);
    EXPECT_FLOAT_EQ(calls[2].style.sizePixels, 60);
}

}  // namespace
}  // namespace engine::testing
