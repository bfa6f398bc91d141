#pragma once
// Text drawn into RGBA textures with SDL_ttf and the DejaVu fonts (fonts-dejavu-core), white
// on clear so that a tint colours it. Whole strings are rasterised (kerning and shaping come
// from SDL_ttf) and kept while they are drawn: a label that stays the same costs nothing after
// its first frame; strings not drawn for a while are dropped. GL-free, so layout code can
// measure text headless.
//
//   TextRasterizer& text = TextRasterizer::Shared();
//   const TextImage* image = text.Rasterize("Best 42", 32.0f, false, TextAlignX::Left);
//   // image->texture: rows bottom to top; image->texture->Width() x Height() pixels

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/render/Texture.h"
#include "engine/render/gl/Canvas2D.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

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
    Vector2 Measure(std::string_view utf8, float sizePixels, bool bold);

    // Drops strings unused for kKeepUnusedTicks ticks; the renderer ticks once per frame.
    void Tick();
    std::size_t CachedCount() const { return images_.size(); }

private:
    TTF_Font* FontFor(int sizePixels, bool bold);

    using ImageKey = std::tuple<std::string, int, bool, int>;
    // Transparent comparison: a cached string is found without copying the one asked for.
    std::map<ImageKey, TextImage, std::less<>> images_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::uint64_t tick_ = 0;
    bool ready_ = false;
    bool reportedFailure_ = false;
};

}  // namespace engine
