// The browser's text rasteriser (stb_truetype) on the real DejaVu files: images the size that
// Measure gives, boxes like SDL_ttf's (the desktop's) within a pixel or two, kerning, lines
// aligned within the widest, coverage as alpha with the rows bottom up, and hostile sizes,
// lengths and font files refused without reading or writing out of bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/gl/StbTextRasterizer.h"
#include "engine/render/gl/TextRasterizer.h"

namespace engine::testing {
namespace {

// A file that cannot be opened gives an empty vector and no error, so the caller checks the size
// before indexing into it.
std::vector<std::uint8_t> ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Pixels are four bytes each, in rows of Width(), with alpha the fourth byte. In a texture 10
// wide, pixel (2, 1) has its alpha at (1 * 10 + 2) * 4 + 3 = 51. Nothing checks the range, so x
// and y must lie inside the texture.
std::uint8_t AlphaAt(const Texture& texture, int x, int y) {
    return texture.Pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.Width()) + static_cast<std::size_t>(x)) * 4 + 3];
}

// Columns holding ink (alpha over half) within texture rows [rowBegin, rowEnd).
struct InkColumns {
    // These starting values lose to the first ink column found, whatever it is. Where no ink is
    // found they stay as they are, and last < first marks the rows as blank.
    int first = INT_MAX;
    int last = -1;
};

InkColumns InkBetweenRows(const Texture& texture, int rowBegin, int rowEnd) {
    InkColumns ink;
    for (int y = rowBegin; y < rowEnd; ++y) {
        for (int x = 0; x < texture.Width(); ++x) {
            // Faint edge pixels are passed over, so the columns found can sit slightly inside the
            // glyph's outermost coverage.
            if (AlphaAt(texture, x, y) < 128) continue;
            ink.first = std::min(ink.first, x);
            ink.last = std::max(ink.last, x);
        }
    }
    return ink;
}

class StbTextRasterizerTest : public ::testing::Test {
protected:
    // LoadFont answers with an error text, and an empty one means the font was loaded. A failed
    // ASSERT here keeps the test body from running, so each test can rely on both weights being
    // present.
    void SetUp() override {
        ASSERT_EQ(text.LoadFont(false, TextRasterizer::kRegularFontPath), "") << "install fonts-dejavu-core";
        ASSERT_EQ(text.LoadFont(true, TextRasterizer::kBoldFontPath), "");
    }

    StbTextRasterizer text;
};

TEST_F(StbTextRasterizerTest, AnImageHasExactlyTheSizeMeasureGivesAtEverySizeWeightAndAlignment) {
    // The strings mix two- and three-byte UTF-8 sequences, kerned pairs, lines of unequal width,
    // outer spaces, and a 0xFF byte, which is never valid in UTF-8 and must still be measured and
    // drawn alike.
    const char* const strings[] = {"Best 42", "00:42", "Zo\xc3\xab \xc3\x9cnal \xe2\x82\xac", "AVAVA Wally", "1\n22\n333",
                                   "Best 120\nCoins 35", "  padded  ", "broken \xff utf-8"};
    for (const char* string : strings) {
        for (int size : {9, 32, 48, 200}) {
            for (bool bold : {false, true}) {
                // Measure takes no alignment, so this one result has to hold for all three images
                // below: aligning moves lines within the box and must not change the box.
                const Vector2 measured = text.Measure(string, size, bold);
                for (TextAlignX align : {TextAlignX::Left, TextAlignX::Center, TextAlignX::Right}) {
                    const StbTextRasterizer::Image image = text.Rasterize(string, size, bold, align);
                    ASSERT_TRUE(image.texture) << string << " at " << size << ": " << image.error;
                    EXPECT_EQ(image.texture->Width(), static_cast<int>(measured.x)) << string << " at " << size;
                    EXPECT_EQ(image.texture->Height(), static_cast<int>(measured.y)) << string << " at " << size;
                    EXPECT_EQ(image.texture->Pixels().size(),
                              static_cast<std::size_t>(image.texture->Width()) * image.texture->Height() * 4);
                }
            }
        }
    }
}

TEST_F(StbTextRasterizerTest, BoxesAreSdlTtfsToTheLineHeightAndWithinAPixelOrTwoInWidth) {
    TextRasterizer& desktop = TextRasterizer::Shared();
    // Without this stop, a missing desktop font would show up below as a string of size mismatches
    // rather than as its real cause.
    ASSERT_GT(desktop.Measure("M", 32.0f, false).y, 0.0f) << "SDL_ttf did not load the font";
    const struct {
        const char* string;
        int size;
        bool bold;
        // Only the width has slack. The height is compared exactly, because a line that is off by
        // one would shift the lines under it.
        float widthTolerancePixels;
    } cases[] = {
        {"Best 42", 32, false, 2.0f}, {"Best 42", 32, true, 2.0f},  {"00:42", 48, true, 2.0f},
        {"M", 512, false, 2.0f},      {"Coins 35", 24, false, 2.0f}, {"1\n2", 48, false, 2.0f},
        {"Best 120\nCoins 35", 32, false, 3.0f},
    };
    for (const auto& c : cases) {
        const Vector2 stb = text.Measure(c.string, c.size, c.bold);
        const Vector2 sdl = desktop.Measure(c.string, static_cast<float>(c.size), c.bold);
        EXPECT_EQ(stb.y, sdl.y) << c.string << " at " << c.size;
        EXPECT_NEAR(stb.x, sdl.x, c.widthTolerancePixels) << c.string << " at " << c.size << (c.bold ? " bold" : "");
    }
    // Steps of 7 from 1 land exactly on 512 (1 + 73 * 7), so both ends of the range are compared.
    for (int size = 1; size <= 512; size += 7) {
        const StbTextRasterizer::LineMetrics metrics = text.MetricsAt(size, false);
        ASSERT_EQ(static_cast<float>(metrics.heightPixels), desktop.Measure("M", static_cast<float>(size), false).y) << size;
        // Two lines are one skip plus one height tall: with a skip of 46 and a height of 47, the
        // second line starts 46 down and ends at 93. The skip is thus checked through the
        // desktop's two-line height, without asking it for a skip.
        ASSERT_EQ(static_cast<float>(metrics.lineSkipPixels + metrics.heightPixels),
                  desktop.Measure("M\nM", static_cast<float>(size), false).y)
            << size;
    }
}

TEST_F(StbTextRasterizerTest, KernedPairsSitCloserThanTheirGlyphsApartAndBoldIsWider) {
    const float pair = text.Measure("AV", 48, false).x;
    // The widths measured one at a time hold no pair, so their sum is what the two letters would
    // take without kerning. The margin of 2 pixels below keeps rounding from passing as kerning.
    const float apart = text.Measure("A", 48, false).x + text.Measure("V", 48, false).x;
    EXPECT_LT(pair, apart - 2.0f) << "the font's GPOS kerning pulls V under A";
    // This is the control for the check above: a pair that is not kerned must add up to within a
    // pixel, or the narrower "AV" would prove nothing.
    EXPECT_NEAR(text.Measure("HH", 48, false).x, 2.0f * text.Measure("H", 48, false).x, 1.0f) << "no kerning, no change";
    EXPECT_GT(text.Measure("Best 42", 32, true).x, text.Measure("Best 42", 32, false).x);
}

TEST_F(StbTextRasterizerTest, ShorterLinesSitLeftCentredOrRightWithinTheWidest) {
    const StbTextRasterizer::LineMetrics metrics = text.MetricsAt(40, false);
    for (TextAlignX align : {TextAlignX::Left, TextAlignX::Center, TextAlignX::Right}) {
        // Eight wide letters set the image's width, and two thin ones leave the second line plenty
        // of room to move, so the three alignments give clearly different columns.
        const StbTextRasterizer::Image image = text.Rasterize("WWWWWWWW\nII", 40, false, align);
        ASSERT_TRUE(image.texture);
        const Texture& texture = *image.texture;
        // Rows run bottom up: the second line is the bottom line's box.
        const InkColumns wide = InkBetweenRows(texture, texture.Height() - metrics.lineSkipPixels, texture.Height());
        // The two row ranges meet without overlapping, as the image is one skip plus one height
        // tall. With a skip of 46 and a height of 47, the wide line is read from rows [47, 93) and
        // this one from [0, 47).
        const InkColumns narrow = InkBetweenRows(texture, 0, metrics.heightPixels);
        // Blank rows would give INT_MAX and -1, and the centre computed from them below would mean
        // nothing.
        ASSERT_GE(narrow.last, narrow.first) << "the second line's ink is in the bottom rows";
        // The widest line fills the box under every alignment, so its ink must come close to both
        // edges each time; only the narrow line is expected to move.
        EXPECT_LE(wide.first, 2);
        EXPECT_GE(wide.last, texture.Width() - 3);
        const float narrowCentre = 0.5f * static_cast<float>(narrow.first + narrow.last);
        // The limits leave a few pixels because a glyph's ink does not start or end exactly where
        // its advance does. The centred case compares the middle of the ink with the middle of the
        // texture.
        switch (align) {
            case TextAlignX::Left: EXPECT_LE(narrow.first, 6); break;
            case TextAlignX::Center: EXPECT_NEAR(narrowCentre, 0.5f * static_cast<float>(texture.Width()), 3.0f); break;
            case TextAlignX::Right: EXPECT_GE(narrow.last, texture.Width() - 8); break;
        }
    }
}

TEST_F(StbTextRasterizerTest, GlyphsAreWhiteWithAntiAliasedCoverageAsAlphaAndTheTopRowsLast) {
    // A "T" tells up from down: its bar puts far more ink in one row than the stem does, so the
    // row with the most ink shows which way the rows run.
    const StbTextRasterizer::Image image = text.Rasterize("T", 64, false, TextAlignX::Left);
    ASSERT_TRUE(image.texture);
    const Texture& texture = *image.texture;
    int fullyCovered = 0;
    int partlyCovered = 0;
    int inkiestRow = 0;
    // Starting below zero lets the first row win even with no ink in it, so inkiestRow always
    // names a row that was counted.
    int inkiestRowCount = -1;
    for (int y = 0; y < texture.Height(); ++y) {
        int rowCount = 0;
        for (int x = 0; x < texture.Width(); ++x) {
            const std::uint8_t* pixel = &texture.Pixels()[(static_cast<std::size_t>(y) * texture.Width() + x) * 4];
            // The bitwise AND is 255 only if all three channels are: 255 & 254 & 255 is 254 and
            // fails. Clear pixels are held to it too, since filtering between a clear and a
            // covered pixel would otherwise blend in a darker colour.
            ASSERT_EQ(pixel[0] & pixel[1] & pixel[2], 255) << "white everywhere, clear where there is no ink";
            fullyCovered += pixel[3] == 255 ? 1 : 0;
            partlyCovered += pixel[3] > 0 && pixel[3] < 255 ? 1 : 0;
            rowCount += pixel[3] > 128 ? 1 : 0;
        }
        // On a tie the earlier row stays, which is the lower one on screen, so the row reported is
        // the bottom of the bar if its rows are equal. That still has to lie in the upper half.
        if (rowCount > inkiestRowCount) {
            inkiestRowCount = rowCount;
            inkiestRow = y;
        }
    }
    EXPECT_GT(fullyCovered, 100);
    EXPECT_GT(partlyCovered, 10) << "edges are anti-aliased";
    EXPECT_GT(inkiestRow, texture.Height() / 2) << "the T's bar is at the top, so in the texture's last rows";
}

TEST_F(StbTextRasterizerTest, EmptyTextAndTextOfOnlyLineBreaksHaveNoImageAndNoError) {
    for (const char* string : {"", "\n", "\n\n\r\n"}) {
        // No texture together with an empty error means there is nothing to draw. A refusal also
        // has no texture but carries a message, so callers can tell the two apart.
        const StbTextRasterizer::Image image = text.Rasterize(string, 32, false, TextAlignX::Center);
        EXPECT_FALSE(image.texture) << "'" << string << "'";
        EXPECT_EQ(image.error, "");
    }
    EXPECT_EQ(text.Measure("", 32, false), Vector2(0.0f));
    // Width and height are independent here: a line break alone has no width but still takes up
    // lines, whereas the empty string measures zero both ways.
    EXPECT_EQ(text.Measure("\n", 32, false).x, 0.0f);
    EXPECT_GT(text.Measure("\n", 32, false).y, text.Measure("x", 32, false).y) << "two empty lines are two lines tall";
    ASSERT_TRUE(text.Rasterize(" ", 32, false, TextAlignX::Left).texture) << "a space has width: a clear image";
}

TEST_F(StbTextRasterizerTest, HostileSizesAreClampedAndImagesTooLargeAreRefusedWithoutACrash) {
    // A size out of range is brought to the nearest limit, so it must measure exactly as the limit
    // does: INT_MAX like kMaxSizePixels, INT_MIN like 1.
    EXPECT_EQ(text.Measure("Best", INT_MAX, false), text.Measure("Best", StbTextRasterizer::kMaxSizePixels, false));
    EXPECT_EQ(text.Measure("Best", INT_MIN, false), text.Measure("Best", 1, false));
    const StbTextRasterizer::Image huge = text.Rasterize("W", INT_MAX, true, TextAlignX::Left);
    ASSERT_TRUE(huge.texture);
    // A line is taller than its nominal size, so the bound is twice the limit rather than the
    // limit itself.
    EXPECT_LE(huge.texture->Height(), 2 * StbTextRasterizer::kMaxSizePixels);

    // Three shapes that are too large at size 512: one very wide line, 2001 lines that are very
    // tall, and a block of 20 lines of 30 letters that is big in both directions.
    const std::string longLine(20000, 'W');
    const std::string manyLines = std::string(2000, '\n') + "x";
    const std::string wideBlock = [] {
        std::string block;
        for (int line = 0; line < 20; ++line) block += std::string(30, 'W') + "\n";
        return block;
    }();
    for (const std::string* string : {&longLine, &manyLines, &wideBlock}) {
        const StbTextRasterizer::Image image = text.Rasterize(*string, 512, false, TextAlignX::Right);
        EXPECT_FALSE(image.texture);
        EXPECT_NE(image.error.find("text: a string of"), std::string::npos) << image.error;
    }
    // The texture limit applies to making an image and not to measuring, so the true width comes
    // back even where Rasterize refuses.
    EXPECT_GT(text.Measure(longLine, 512, false).x, static_cast<float>(Texture::kMaxDimensionPixels)) << "measured all the same";
}

TEST_F(StbTextRasterizerTest, AFontFileThatIsCutShortForeignCorruptOrTooLargeIsRefused) {
    const std::vector<std::uint8_t> font = ReadFile(TextRasterizer::kRegularFontPath);
    // The lambdas below index the bytes without checking, so a missing or tiny file has to stop
    // the test here.
    ASSERT_GT(font.size(), 100000u);

    // Tables found through the font's directory, then broken: a glyph location pointing past
    // the outlines, and more character maps than the cmap table holds.
    const auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(font[at] << 8 | font[at + 1]); };
    // Font files are big-endian: the bytes 00 01 02 03 read as 0x00010203, the high half first.
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    // The table count is at byte 4, and 16-byte records follow the 12-byte header, each with its
    // tag first and its table's offset 8 bytes in. Record 1 therefore starts at 28 and its offset
    // is read at 36.
    const auto tableOffset = [&](const char* tag) {
        for (std::size_t i = 0; i < u16(4); ++i) {
            if (std::equal(font.begin() + 12 + 16 * i, font.begin() + 16 + 16 * i, tag)) return static_cast<std::ptrdiff_t>(u32(12 + 16 * i + 8));
        }
        ADD_FAILURE() << "no " << tag;
        // ADD_FAILURE marks the test as failed but does not leave the lambda, so a value is still
        // needed. Zero keeps the writes that follow inside the copied bytes.
        return std::ptrdiff_t{0};
    };
    std::vector<std::uint8_t> badLocation = font;
    // The damage is done to a copy, because tableOffset goes on reading the intact font through
    // its reference.
    std::fill_n(badLocation.begin() + tableOffset("loca") + 8, 4, 0xFF);
    std::vector<std::uint8_t> badCharacterMaps = font;
    // The count of character maps follows the table's two-byte version, and two bytes of 0xFF make
    // it 65535.
    std::fill_n(badCharacterMaps.begin() + tableOffset("cmap") + 2, 2, 0xFF);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", std::vector<std::uint8_t>(font.begin(), font.begin() + 5000)},
        {"a web page", {'<', 'h', 't', 'm', 'l', '>', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {"a corrupt glyph location", badLocation},
        {"a corrupt character map count", badCharacterMaps},
        {"too large", std::vector<std::uint8_t>(StbTextRasterizer::kMaxFontFileBytes + 1, 0)},
    };
    for (const auto& c : cases) {
        // A new rasteriser for each case, so that a font taken by mistake in one could not hide or
        // cause a failure in the next.
        StbTextRasterizer refusing;
        EXPECT_NE(refusing.LoadFontBytes(false, c.bytes), "") << c.what;
        EXPECT_FALSE(refusing.HasFont(false)) << c.what;
        // After a refused load the object must stay usable: measuring gives zero and drawing gives
        // no image.
        EXPECT_EQ(refusing.Measure("Best 42", 32, false), Vector2(0.0f)) << c.what;
        EXPECT_FALSE(refusing.Rasterize("Best 42", 32, false, TextAlignX::Left).texture) << c.what;
    }
    StbTextRasterizer missing;
    EXPECT_NE(missing.LoadFont(true, "/nonexistent/DejaVuSans-Bold.ttf").find("cannot open"), std::string::npos);
    EXPECT_FALSE(missing.HasFont(true));
}

}  // namespace
}  // namespace engine::testing
