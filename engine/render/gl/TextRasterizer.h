#pragma once
// Text drawn into RGBA textures with the DejaVu fonts (fonts-dejavu-core), white on clear so
// that a tint colours it. Whole strings are rasterised and kept while they are drawn: a label
// that stays the same costs nothing after its first frame; strings not drawn for a while are
// dropped. GL-free, so layout code can measure text headless.
//
//   TextRasterizer& text = TextRasterizer::Shared();
//   const TextImage* image = text.Rasterize("Best 42", 32.0f, false, TextAlignX::Left);
//   // image->texture: rows bottom to top; image->texture->Width() x Height() pixels
//
// The glyphs come from a font back end (TextFonts.h): SDL_ttf on the desktop
// (TextRasterizer.cpp), stb_truetype in the browser (web/TextRasterizerStb.cpp). Both take a
// size as SDL_ttf does, the em in pixels, and lay lines out on the same whole-pixel boxes.
//
// A line that changes while it is shown (a clock, a score) would be a new string each time: a
// back end that can (SDL_ttf) also gives each glyph's image once per size and weight, and
// LayOutLine places them as the whole line would be drawn, so a new number costs no allocation.
//
//   TextRasterizer::GlyphLine line;   // keep it: its room is reused
//   if (text.LayOutLine("00:42", 48.0f, true, line)) { /* draw line.glyphs at their x */ }

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"

namespace engine {

class TextFonts;

// Width and height in pixels of the text as DrawText would draw it (0 x 0 when the font is
// missing). Defined in TextRasterizerCache.cpp.
Vector2 MeasureText(std::string_view utf8, float sizePixels, bool bold = false);

struct TextImage {
    std::shared_ptr<Texture> texture;  // empty for an empty string
    std::uint64_t lastUsedTick = 0;
};

class TextRasterizer {
public:
    static constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr std::uint64_t kKeepUnusedTicks = 300;  // frames an unused string is kept

    static TextRasterizer& Shared();  // one per process: fonts are loaded once

    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The string's image at that pixel size, or nullptr when the font cannot be loaded (logged
    // once). Multi-line text aligns its lines by alignX.
    const TextImage* Rasterize(std::string_view utf8, float sizePixels, bool bold, TextAlignX alignX);
    // The widest line by the lines' height, pixels. A line LayOutLine takes measures from its
    // glyphs; of other text the last kMeasuredKept strings measured are remembered: text shrunk
    // to fit is measured every frame it is drawn, and measuring with the font back end allocates.
    Vector2 Measure(std::string_view utf8, float sizePixels, bool bold);
    static constexpr std::size_t kMeasuredKept = 64;

    // One line of text as glyph images, placed as Rasterize would draw the whole line.
    struct PlacedGlyph {
        const std::shared_ptr<Texture>* image = nullptr;  // kept by the rasteriser for the process
        int xPixels = 0;                                  // its left column from the line's
    };
    struct GlyphLine {
        GlyphLine() { glyphs.reserve(kGlyphsPerLineReserved); }
        std::vector<PlacedGlyph> glyphs;  // glyphs with ink, in order
        int widthPixels = 0;              // as Rasterize's image would be
        int heightPixels = 0;
    };
    static constexpr std::size_t kMaxGlyphsKept = 4096;  // beyond: lines are rasterised whole
    static constexpr std::size_t kGlyphsPerLineReserved = 64;  // a GlyphLine's room from the start
    // False (the line untouched but cleared) when the text is empty or holds a line break or
    // another control character, when a glyph is missing from the font, when the back end draws
    // no glyphs on their own, or without the font: Rasterize then draws it whole.
    bool LayOutLine(std::string_view utf8, float sizePixels, bool bold, GlyphLine& line);
    // Every glyph image made so far, in the order they were made (a digit or a sign of numbers,
    // ".,:/-+%", brings all ten digits and those signs at its size), so that a renderer can
    // take each one in as it appears rather than when first drawn.
    const std::vector<std::shared_ptr<Texture>>& GlyphImages() const { return glyphImages_; }

    // Drops strings unused for kKeepUnusedTicks ticks; the renderer ticks once per frame.
    void Tick();
    std::size_t CachedCount() const { return images_.size(); }

private:
    using ImageKey = std::tuple<std::string, int, bool, int>;
    // Transparent comparison: a cached string is found without copying the one asked for.
    std::map<ImageKey, TextImage, std::less<>> images_;
    std::unique_ptr<TextFonts> fonts_;
    std::uint64_t tick_ = 0;
    // A fixed set of slots, the least recently used one taken for a new string, so that a new
    // measurement allocates nothing once a slot's string has room for it.
    struct MeasuredText {
        std::string utf8;
        int size = 0;
        bool bold = false;
        bool isUsed = false;
        Vector2 measured{0.0f};
        std::uint64_t lastUsedTick = 0;
    };
    std::array<MeasuredText, kMeasuredKept> measured_;
    struct CachedGlyph {
        bool isProvided = false;  // the font has it
        int minX = 0, maxX = 0, advance = 0;
        std::shared_ptr<Texture> image;  // empty for a glyph without ink
    };
    using GlyphKey = std::tuple<int, bool, char32_t>;  // size, bold, code point
    std::map<GlyphKey, CachedGlyph> glyphs_;
    std::vector<std::shared_ptr<Texture>> glyphImages_;
    GlyphLine measuring_;  // Measure's, for its room
    const CachedGlyph* GlyphFor(int size, bool bold, char32_t codePoint);
};

}  // namespace engine
