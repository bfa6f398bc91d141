// Lines drawn from glyphs rasterised once (TextRasterizer::LayOutLine, the desktop's SDL_ttf):
// the glyph images placed side by side give the whole line's image pixel for pixel and its
// measure, a line that cannot be laid out that way is refused (drawn whole instead), a changed
// number lays out with no allocation, and on screen DrawText puts such a line exactly where the
// whole line's image would go.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/gl/TextRasterizer.h"
#include "tests/engine/render/gl/GlTestSupport.h"
#include "tests/support/AllocationCount.h"

namespace engine::testing {
namespace {

// Pixels are stored row by row with four bytes each, alpha last. In an image 10 wide, (2, 1) reads
// byte (1 * 10 + 2) * 4 + 3 = 51. There is no bounds check here, so callers keep x and y inside
// the image.
std::uint8_t AlphaAt(const Texture& texture, int x, int y) {
    return texture.Pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.Width()) + static_cast<std::size_t>(x)) * 4 + 3];
}

// The line's coverage from its glyphs, each laid over the ones before as the canvas blends them.
std::vector<int> ComposeAlpha(const TextRasterizer::GlyphLine& line) {
    std::vector<int> alpha(static_cast<std::size_t>(line.widthPixels) * static_cast<std::size_t>(line.heightPixels), 0);
    for (const TextRasterizer::PlacedGlyph& glyph : line.glyphs) {
        const Texture& image = **glyph.image;
        EXPECT_EQ(image.Height(), line.heightPixels);
        // EXPECT_EQ does not stop the test, so the smaller height keeps the writes inside the
        // buffer even when the heights differ.
        for (int y = 0; y < std::min(image.Height(), line.heightPixels); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                const int column = glyph.xPixels + x;
                // A glyph's image may reach past either end of the line. Without this skip, such a
                // column would land in a neighbouring row or outside the buffer.
                if (column < 0 || column >= line.widthPixels) continue;
                int& target = alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(line.widthPixels) + static_cast<std::size_t>(column)];
                // Adds the glyph's share of what is still uncovered, so the sum never passes 255.
                // For 128 over 128 that is 128 + 128 * 127 / 255 = 191, the fraction being cut
                // off.
                target += AlphaAt(image, x, y) * (255 - target) / 255;
            }
        }
    }
    return alpha;
}

struct LineCase {
    const char* text;
    float sizePixels;
    bool bold;
};

TEST(GlyphLine, GlyphsSideBySideGiveTheWholeLinesImageAndMeasure) {
    TextRasterizer& text = TextRasterizer::Shared();  // one per process: the fonts library is shared
    // The texts mix digits, letter pairs that fonts commonly kern (AV, To), characters of more
    // than one byte, and outer spaces that leave no ink but still count in the width.
    const LineCase cases[] = {
        {"00:42", 48.0f, true},   {"12:59", 48.0f, true},   {"1234567890", 32.0f, false}, {"x 37", 41.0f, true},
        {"Best 1024", 24.0f, false}, {"COINS 99", 60.0f, true}, {"AVAWAY To", 32.0f, false}, {"Score: 7", 14.0f, false},
        {"Grüße 3", 28.0f, false}, {" 5 ", 36.0f, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.sizePixels) + (c.bold ? " bold" : ""));
        TextRasterizer::GlyphLine line;
        ASSERT_TRUE(text.LayOutLine(c.text, c.sizePixels, c.bold, line)) << "the DejaVu fonts (fonts-dejavu-core) must load";
        const TextImage* whole = text.Rasterize(c.text, c.sizePixels, c.bold, TextAlignX::Left);
        ASSERT_TRUE(whole != nullptr && whole->texture);
        const Texture& image = *whole->texture;
        // The sizes must match before pixels are compared: the composed buffer is indexed below
        // with the image's width, and any other size would read wrong or missing entries.
        ASSERT_EQ(line.widthPixels, image.Width());
        ASSERT_EQ(line.heightPixels, image.Height());
        EXPECT_EQ(text.Measure(c.text, c.sizePixels, c.bold), Vector2(image.Width(), image.Height()));
        const std::vector<int> composed = ComposeAlpha(line);
        // Only the largest difference is kept, so a bad case reports once and not for every pixel.
        int worst = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                worst = std::max(worst, std::abs(composed[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) +
                                                          static_cast<std::size_t>(x)] - AlphaAt(image, x, y)));
            }
        }
        // One step of 255 is allowed for the fractions cut off where glyphs overlap.
        EXPECT_LE(worst, 1) << "coverage differs from the whole line's";
    }
}

TEST(GlyphLine, TextThatIsNotOneLineOfKnownGlyphsIsLeftToTheWholeLineRasteriser) {
    TextRasterizer& text = TextRasterizer::Shared();  // one per process: the fonts library is shared
    TextRasterizer::GlyphLine line;
    // Filling the line first means that the first refusal below has a glyph to clear, so an empty
    // list there shows that refusing resets the result.
    ASSERT_TRUE(text.LayOutLine("7", 32.0f, false, line));
    // In order: nothing at all, a line break, a tab, a three-byte UTF-8 sequence missing its last
    // byte, a byte that UTF-8 never uses, and the well-formed encoding of the noncharacter U+FFFF.
    for (const char* refused : {"", "Best 12\nCoins 3", "tab\there", "cut \xE2\x82", "stray \xFF", "\xEF\xBF\xBF"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(text.LayOutLine(refused, 32.0f, false, line));
        EXPECT_TRUE(line.glyphs.empty());
        EXPECT_EQ(line.widthPixels, 0);
    }
}

TEST(GlyphLine, AChangedNumberLaysOutWithoutAllocating) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    TextRasterizer& text = TextRasterizer::Shared();  // one per process: the fonts library is shared
    TextRasterizer::GlyphLine line;
    ASSERT_TRUE(text.LayOutLine("00:00", 48.0f, true, line));  // a digit brings all ten
    // Counting starts after the first layout, which may allocate for glyphs and for the line's own
    // list. The clocks below have the same five places, so they need no longer list.
    CountedAllocations counted;
    // Steps of 7 take the last digit through all ten values, and stopping below 600 keeps the
    // first digit at 0.
    for (int seconds = 1; seconds < 600; seconds += 7) {
        // Built in a local array because formatting through a string could itself allocate and be
        // counted. 596 seconds gives 0, 9, 5 and 6, so "09:56".
        const char clock[] = {static_cast<char>('0' + seconds / 600), static_cast<char>('0' + seconds / 60 % 10), ':',
                              static_cast<char>('0' + seconds % 60 / 10), static_cast<char>('0' + seconds % 10), '\0'};
        ASSERT_TRUE(text.LayOutLine(clock, 48.0f, true, line));
        // The result is not needed; the call is here so that its allocations are counted too.
        text.Measure(clock, 48.0f, true);
    }
    EXPECT_EQ(counted.Count(), 0);
}

// A number first shown as a whole count ("30/30") later shows fractions, signs and percentages:
// their glyphs come with the first digit at that size.
TEST(GlyphLine, ANumberTakingSignsItDidNotShowAtFirstLaysOutWithoutAllocating) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    TextRasterizer& text = TextRasterizer::Shared();  // one per process: the fonts library is shared
    struct NumberCase {
        const char* first;
        float sizePixels;
        bool bold;
        std::vector<const char*> later;
    };
    // Each case has a size that no other test in this file uses, since the shared rasteriser may
    // already hold glyphs for those. Later texts may be longer than the first, so the glyph list
    // must have room to grow from "7" to "12.5%". The last case starts without a digit, so a sign
    // alone must bring the digits.
    const NumberCase cases[] = {
        {"30/30", 43.0f, false, {"7.725282/30", "0.5/30", "30/30"}},
        {"00:00:00", 37.0f, true, {"00:01:07", "-1:59", "+12"}},
        {"7", 29.0f, true, {"1,024", "99%", "12.5%", "3/4"}},
        {"%", 31.0f, false, {"100", "-0.25"}},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " at " + std::to_string(c.sizePixels));
        TextRasterizer::GlyphLine line;
        ASSERT_TRUE(text.LayOutLine(c.first, c.sizePixels, c.bold, line));
        CountedAllocations counted;
        for (const char* number : c.later) {  // no trace here: making one allocates
            ASSERT_TRUE(text.LayOutLine(number, c.sizePixels, c.bold, line)) << number;
            EXPECT_EQ(text.Measure(number, c.sizePixels, c.bold), Vector2(line.widthPixels, line.heightPixels)) << number;
        }
        EXPECT_EQ(counted.Count(), 0);
    }
}

// Set paint before adding the painter to Canvas2DPainters, because calling an empty std::function
// throws. The destructor takes the painter out again, so no later frame calls a dead one.
struct ScriptedPainter : Canvas2DPainter {
    std::function<void(Canvas2D&)> paint;
    ~ScriptedPainter() override { Canvas2DPainters::Remove(*this); }
    void Paint(Canvas2D& canvas) override { paint(canvas); }
};

using GlyphLineOnScreen = GlTest;

// Draws the same text in two frames, once through DrawText and once as the whole image at a
// position worked out here, then compares the pixels.
TEST_F(GlyphLineOnScreen, DrawTextPutsALineOfGlyphsWhereTheWholeLinesImageGoes) {
    struct Placement {
        TextAlignX alignX;
        TextAlignY alignY;
    };
    // Three pairs are enough to use each horizontal and each vertical alignment once.
    const Placement placements[] = {{TextAlignX::Left, TextAlignY::Top},
                                    {TextAlignX::Center, TextAlignY::Middle},
                                    {TextAlignX::Right, TextAlignY::Bottom}};
    for (const Placement& placement : placements) {
        SCOPED_TRACE(static_cast<int>(placement.alignX));
        TextStyle style;
        style.sizePixels = 47.0f;
        style.bold = true;
        style.alignX = placement.alignX;
        style.alignY = placement.alignY;
        // The fractional corner makes rounding matter: a centred image 131 wide starts at 13.5 +
        // (401 - 131) * 0.5 = 148.5, which rounds to 149.
        const Rect2D box{13.5f, 301.25f, 401.0f, 97.0f};
        const TextImage* whole = TextRasterizer::Shared().Rasterize("03:58", style.sizePixels, style.bold, style.alignX);
        ASSERT_TRUE(whole != nullptr && whole->texture);
        const auto width = static_cast<float>(whole->texture->Width());
        const auto height = static_cast<float>(whole->texture->Height());
        float x = box.x;
        if (placement.alignX == TextAlignX::Center) x = box.x + (box.width - width) * 0.5f;
        if (placement.alignX == TextAlignX::Right) x = box.x + box.width - width;
        // The canvas's y grows upwards, so top alignment puts the image's lower edge one image
        // height below the box's top.
        float y = box.y + box.height - height;
        if (placement.alignY == TextAlignY::Middle) y = box.y + (box.height - height) * 0.5f;
        if (placement.alignY == TextAlignY::Bottom) y = box.y;

        // The painter lives only for this call, so each frame shows just one of the two drawings.
        auto grab = [&](const std::function<void(Canvas2D&)>& draw) {
            ScriptedPainter painter;
            painter.paint = draw;
            Canvas2DPainters::Add(painter);
            RunFrames(1);
            std::vector<Rgba> pixels;
            // These rows span the box, 301.25 to 398.25, with a margin on both sides, so text
            // placed slightly outside it is still compared.
            for (int row = 280; row < 420; ++row) {
                for (int column = 0; column < 540; ++column) pixels.push_back(grabber->At(column, row));
            }
            return pixels;
        };
        const std::vector<Rgba> fromGlyphs = grab([&](Canvas2D& canvas) { canvas.DrawText("03:58", box, style); });
        const std::vector<Rgba> fromImage = grab([&](Canvas2D& canvas) {
            canvas.DrawImage({std::round(x), std::round(y), width, height}, whole->texture, style.color);
        });
        int worst = 0;
        int lit = 0;
        for (std::size_t i = 0; i < fromGlyphs.size(); ++i) {
            for (int channel = 0; channel < 3; ++channel) worst = std::max(worst, std::abs(fromGlyphs[i][channel] - fromImage[i][channel]));
            // Two blank frames would also match, so bright pixels are counted to show that the
            // text was really drawn.
            if (fromImage[i][0] > 200) ++lit;
        }
        EXPECT_GT(lit, 300) << "the text must be on screen";
        EXPECT_LE(worst, 2);
    }
}

}  // namespace
}  // namespace engine::testing
