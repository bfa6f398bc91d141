// The 2D pass the UI draws through: quads and images in bottom-left pixels over the scene,
// painters in their order, TTF text that fills its box where the alignment puts it.

#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/gl/TextRasterizer.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace engine::testing {
namespace {

// Every test hands a lambda to a painter, registers it, runs frames and then reads the drawn
// pixels back from the grabber. The lambdas capture locals of the test by reference, so no frame
// may run with a painter still registered after its test has returned. The destructor sees to that
// when an ASSERT leaves the test early. On the normal path the test has already removed the
// painter, so Remove must accept one that is no longer in the list.
struct ScriptedPainter : Canvas2DPainter {
    int order = 0;
    std::function<void(Canvas2D&)> paint;
    ~ScriptedPainter() override { Canvas2DPainters::Remove(*this); }  // also when a check fails early
    int PaintOrder() const override { return order; }
    void Paint(Canvas2D& canvas) override { paint(canvas); }
};

// Pixels in the rectangle brighter than `threshold` in every channel.
int CountBright(const FrameGrabber& frame, const Rect2D& rect, int threshold = 200) {
    int count = 0;
    // Both ends are cut to whole pixels and the far end is excluded: x 0 with width 199 covers
    // columns 0 to 198.
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
            const Rgba p = frame.At(x, y);
            if (p[0] > threshold && p[1] > threshold && p[2] > threshold) ++count;
        }
    }
    return count;
}

using Canvas2DTest = GlTest;

// The front painter is added first, so only PaintOrder can put it on top. The quads overlap in
// pixels 50 to 99: (75, 75) lies in both, (10, 10) only in the back one and (140, 140) only in the
// front one.
TEST_F(Canvas2DTest, QuadsCoverTheirPixelsFromTheBottomLeftAndLaterOrdersPaintOnTop) {
    AddCamera();
    ScriptedPainter front;
    front.order = 10;
    front.paint = [](Canvas2D& canvas) { canvas.DrawQuad({50, 50, 100, 100}, Color{0, 0, 1, 1}); };
    ScriptedPainter back;
    back.order = 0;
    back.paint = [](Canvas2D& canvas) {
        EXPECT_EQ(canvas.WidthPixels(), 540);
        canvas.DrawQuad({0, 0, 100, 100}, Color{1, 0, 0, 1});
    };
    Canvas2DPainters::Add(front);
    Canvas2DPainters::Add(back);
    RunFrames(1);
    EXPECT_EQ(grabber->At(10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(grabber->At(75, 75), (Rgba{0, 0, 255, 255})) << "the higher order paints over";
    EXPECT_EQ(grabber->At(140, 140), (Rgba{0, 0, 255, 255}));
    // Row 200 is above both quads, which end at rows 99 and 149. The scene shows there in a colour
    // this test does not fix, so it only rules out red.
    EXPECT_NE(grabber->At(10, 200), (Rgba{255, 0, 0, 255}));

    Canvas2DPainters::Remove(front);
    Canvas2DPainters::Remove(back);
    RunFrames(1);
    EXPECT_NE(grabber->At(10, 10), (Rgba{255, 0, 0, 255}));
}

TEST_F(Canvas2DTest, AHalfTransparentQuadBlendsWithTheSceneAndAnImageIsTinted) {
    ScriptedPainter painter;
    auto texture = std::make_shared<Texture>("Icon", 2, 2);  // white
    painter.paint = [&](Canvas2D& canvas) {
        canvas.DrawQuad({0, 0, 540, 960}, Color{1, 1, 1, 0.5f});  // over the black clear
        canvas.DrawImage({200, 200, 50, 50}, texture, Color{0, 1, 0, 1});
    };
    Canvas2DPainters::Add(painter);
    RunFrames(1);
    const Rgba blended = grabber->At(10, 10);
    // Without a camera the frame starts black, so half of white gives 0.5 * 255 = 127.5. The
    // tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(blended[0], 128, 1);
    // White texels times the green tint give pure green, and its full alpha hides the grey quad
    // drawn just before.
    EXPECT_EQ(grabber->At(225, 225), (Rgba{0, 255, 0, 255}));
    Canvas2DPainters::Remove(painter);
}

TEST_F(Canvas2DTest, AClipCutsQuadsAtItsEdgesKeepingTheTexturesPlaceAndEndsWhenCleared) {
    auto split = std::make_shared<Texture>("Split", 8, 8);  // red left half, green right half
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) split->SetPixel(x, y, x < 4 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1});
    }
    ScriptedPainter painter;
    painter.paint = [&](Canvas2D& canvas) {
        canvas.SetClip(Rect2D{200, 0, 340, 960});
        canvas.DrawImage({100, 100, 200, 100}, split);  // its left half lies outside the clip
        canvas.DrawQuad({0, 300, 100, 100}, Color{1, 1, 1, 1});  // wholly outside
        // The clip stays in force for every later draw until it is lifted. The next quad uses the
        // same columns as the dropped one, so only the clip can explain the different result.
        canvas.SetClip(std::nullopt);
        canvas.DrawQuad({0, 500, 100, 100}, Color{1, 1, 1, 1});
    };
    Canvas2DPainters::Add(painter);
    RunFrames(1);
    EXPECT_EQ(grabber->At(150, 150), (Rgba{0, 0, 0, 255})) << "cut off";
    // The picture spans x 100 to 300, so column 240 shows u = 0.7, which is green. Had the whole
    // picture been squeezed into the visible 100 pixels, the column would show u = 0.4, which is
    // red.
    EXPECT_EQ(grabber->At(240, 150), (Rgba{0, 255, 0, 255})) << "the right half of the picture stays where it was";
    EXPECT_EQ(grabber->At(290, 150), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(grabber->At(50, 350), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(grabber->At(50, 550), (Rgba{255, 255, 255, 255})) << "after the clip is cleared";
    Canvas2DPainters::Remove(painter);
}

TEST_F(Canvas2DTest, TextFillsItsBoxWhereTheAlignmentPutsIt) {
    // Measured in bold because it is drawn in bold: the checks below split the box at this width.
    const Vector2 size = MeasureText("00:42", 48.0f, true);
    ASSERT_GT(size.x, 48.0f) << "the DejaVu font (fonts-dejavu-core) did not load";
    EXPECT_GT(size.y, 40.0f);
    EXPECT_GT(MeasureText("1\n2", 48.0f).y, size.y * 1.5f) << "two lines are taller than one";

    ScriptedPainter painter;
    const Rect2D leftBox{0, 800, 540, 100};
    painter.paint = [&](Canvas2D& canvas) {
        TextStyle style;
        style.sizePixels = 48.0f;
        style.bold = true;
        style.alignX = TextAlignX::Left;
        canvas.DrawText("00:42", leftBox, style);
        canvas.DrawText("Best 120\nCoins 35", {0, 400, 540, 200}, TextStyle{});
    };
    Canvas2DPainters::Add(painter);
    RunFrames(1);
    EXPECT_GT(CountBright(*grabber, {0, 800, size.x, 100}), 300) << "white glyphs at the left";
    // The 4 pixels of slack keep a soft or rounded right edge of the last glyph out of the count.
    EXPECT_EQ(CountBright(*grabber, {size.x + 4, 800, 540 - size.x - 4, 100}), 0) << "nothing right of the text";
    EXPECT_TRUE(grabber->SavePng((std::filesystem::temp_directory_path() / "swerve-gl-text.png").string()));
    Canvas2DPainters::Remove(painter);
}

TEST_F(Canvas2DTest, ATextAskedToShrinkFitsItsBoxWhileOneThatFitsKeepsItsSize) {
    const float wide = MeasureText("19.23718", 48.0f).x;
    // The text must be clearly wider than the 120 pixel boxes below, or the shrinking case would
    // pass without any shrinking.
    ASSERT_GT(wide, 150.0f);
    ScriptedPainter painter;
    painter.paint = [](Canvas2D& canvas) {
        TextStyle shrinking;
        shrinking.sizePixels = 48.0f;
        // Right alignment pins the text to the right edge of the box, so whatever does not fit
        // runs out on the left, where the strips are counted.
        shrinking.alignX = TextAlignX::Right;
        shrinking.shrinkToFit = true;
        canvas.DrawText("19.23718", {200, 800, 120, 60}, shrinking);  // too wide: drawn smaller
        canvas.DrawText("30", {200, 600, 120, 60}, shrinking);        // fits: as asked
        TextStyle spilling = shrinking;
        spilling.shrinkToFit = false;
        canvas.DrawText("19.23718", {200, 400, 120, 60}, spilling);
        canvas.DrawText("30", {200, 200, 120, 60}, spilling);
    };
    Canvas2DPainters::Add(painter);
    RunFrames(1);
    EXPECT_GT(CountBright(*grabber, {200, 800, 120, 60}), 100);
    EXPECT_EQ(CountBright(*grabber, {0, 800, 199, 60}), 0) << "nothing left of the box";
    EXPECT_GT(CountBright(*grabber, {0, 400, 199, 60}), 100) << "without shrinking the text spills out";
    // The two boxes differ only in their row, by a whole 400 pixels, so equal sizes must give
    // equal counts.
    EXPECT_EQ(CountBright(*grabber, {200, 600, 120, 60}), CountBright(*grabber, {200, 200, 120, 60}))
        << "a text that fits is drawn at the size asked for";
    Canvas2DPainters::Remove(painter);
}

TEST_F(Canvas2DTest, TextOfOnlyLineBreaksOrSpacesDrawsNothingAndLogsNothing) {
    ScriptedPainter painter;
    painter.paint = [](Canvas2D& canvas) {
        canvas.DrawText("\n\n", {0, 0, 540, 960}, TextStyle{});
        canvas.DrawText("   ", {0, 0, 540, 960}, TextStyle{});
    };
    Canvas2DPainters::Add(painter);
    LogCapture capture;
    RunFrames(3);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
    EXPECT_EQ(CountBright(*grabber, {0, 0, 540, 960}), 0);
    Canvas2DPainters::Remove(painter);
}

}  // namespace
}  // namespace engine::testing
