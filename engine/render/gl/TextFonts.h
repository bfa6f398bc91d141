#pragma once
// The font back end behind TextRasterizer's cache. Each build links one: SDL_ttf on the
// desktop (TextRasterizer.cpp), stb_truetype in the browser (web/TextRasterizerStb.cpp).
// Only the rasteriser (TextRasterizerCache.cpp) uses it; sizes arrive clamped to 1..512.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"

namespace engine {

class TextFonts {
public:
    virtual ~TextFonts() = default;

    // Loads the face at that size on first use; false when it cannot be loaded (logged once).
    virtual bool Has(int sizePixels, bool bold) = 0;
    // The text white on clear, rows bottom to top, for a face Has() gave. Empty when there is
    // nothing to draw: a failure is logged, text of only spaces and line breaks is not.
    virtual std::shared_ptr<Texture> Draw(const std::string& utf8, int sizePixels, bool bold, TextAlignX alignX) = 0;
    // The widest line by the lines' height, pixels; zero without the face.
    virtual Vector2 Measure(std::string_view utf8, int sizePixels, bool bold) = 0;

    // --- glyph by glyph (optional): a back end whose whole lines are its glyphs' images placed
    // side by side at their advances says so here, and lines that change are then drawn from
    // glyphs rasterised once.
    struct GlyphBox {
        int minX = 0;     // its ink from the pen, pixels (minX == maxX: no ink, a space)
        int maxX = 0;
        int advance = 0;  // the pen moves on by this many pixels
    };
    virtual bool DrawsLinesFromGlyphs() const { return false; }
    // The glyph's box at that size for a face Has() gave; false when the back end cannot tell.
    virtual bool Glyph(char32_t /*codePoint*/, int /*sizePixels*/, bool /*bold*/, GlyphBox& /*box*/) { return false; }
    // The glyph alone, white on clear, rows bottom to top, one line tall, its left column
    // min(0, minX) pixels from the pen. Empty when it has no ink.
    virtual std::shared_ptr<Texture> DrawGlyph(char32_t /*codePoint*/, int /*sizePixels*/, bool /*bold*/) { return nullptr; }
    virtual int LineHeight(int /*sizePixels*/, bool /*bold*/) { return 0; }  // one line's image height, pixels
};

// The back end this build links.
std::unique_ptr<TextFonts> MakeTextFonts();

}  // namespace engine
