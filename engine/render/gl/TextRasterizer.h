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

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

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
    // The widest line by the lines' height, pixels. The last kMeasuredKept strings measured are
    // remembered: text shrunk to fit is measured every frame it is drawn, and measuring with the
    // font back end allocates.
    Vector2 Measure(std::string_view utf8, float sizePixels, bool bold);
    static constexpr std::size_t kMeasuredKept = 64;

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
};

}  // namespace engine
