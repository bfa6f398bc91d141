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
};

// The back end this build links.
std::unique_ptr<TextFonts> MakeTextFonts();

}  // namespace engine
