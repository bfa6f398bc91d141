#pragma once
// Text laid out and rasterised with stb_truetype: the browser's font back end, portable C++ so
// that the desktop tests it against the real fonts. Sizes mean what they mean to SDL_ttf (the
// em is that many pixels, a point size at 72 dpi) and the line box is rounded up to whole
// pixels as FreeType rounds it, so the two back ends give boxes of the same height; widths
// differ by a pixel or two, glyphs being placed unhinted at fractions of a pixel.
//
//   StbTextRasterizer text;
//   std::string error = text.LoadFont(false, TextRasterizer::kRegularFontPath);   // "" when loaded
//   Vector2 size = text.Measure("Best 42", 32, false);
//   StbTextRasterizer::Image image = text.Rasterize("Best 42", 32, false, TextAlignX::Left);
//   // image.texture: white, coverage as alpha, rows bottom to top, exactly size.x x size.y
//
// Lines break at "\n" and are aligned within the widest; kerning comes from the font's GPOS
// (or kern) pairs. Font files are our own, but are read as hostile all the same: their size,
// tables and glyph boxes are bounded before stb_truetype touches them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"

namespace engine {

class StbTextRasterizer {
public:
    static constexpr std::size_t kMaxFontFileBytes = 8u << 20;        // larger files are refused
    static constexpr int kMaxSizePixels = 512;                         // sizes are clamped to 1..this
    static constexpr std::int64_t kMaxImagePixels = 4096LL * 4096LL;  // a larger image is refused

    // Line metrics of one face at one size, whole pixels as SDL_ttf reports them.
    struct LineMetrics {
        int ascentPixels = 0;    // baseline below the top of its line
        int heightPixels = 0;    // one line's image height (ascent to descent)
        int lineSkipPixels = 0;  // from one line's top to the next one's
    };

    struct Image {
        std::shared_ptr<Texture> texture;  // empty when there is nothing to draw or on failure
        std::string error;                 // why a text that has width was not drawn: "text: ..."
    };

    StbTextRasterizer();
    ~StbTextRasterizer();
    StbTextRasterizer(const StbTextRasterizer&) = delete;
    StbTextRasterizer& operator=(const StbTextRasterizer&) = delete;

    // Reads a TrueType file (at most kMaxFontFileBytes) as the regular or the bold face,
    // replacing any loaded before. Returns "" or the reason it was refused ("text: ...").
    std::string LoadFont(bool bold, const std::filesystem::path& path);
    std::string LoadFontBytes(bool bold, std::vector<std::uint8_t> fileBytes);
    bool HasFont(bool bold) const;

    LineMetrics MetricsAt(int sizePixels, bool bold) const;  // zeros without the face
    // The widest line by the lines' height (lines - 1 line skips and one line's height);
    // zero without the face or the text.
    Vector2 Measure(std::string_view utf8, int sizePixels, bool bold) const;
    // The text white on clear at exactly Measure's size. No texture for text without width
    // (nothing but line breaks), without the face, or too large (error set).
    Image Rasterize(std::string_view utf8, int sizePixels, bool bold, TextAlignX alignX) const;

private:
    struct Face;
    std::unique_ptr<Face> faces_[2];  // regular, bold
};

}  // namespace engine
