#include "engine/render/gl/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

int UsableSize(float sizePixels) {
    if (!std::isfinite(sizePixels)) return 32;
    return static_cast<int>(std::lround(std::clamp(sizePixels, 1.0f, 512.0f)));
}

}  // namespace

TextRasterizer& TextRasterizer::Shared() {
    static TextRasterizer shared;
    return shared;
}

TextRasterizer::TextRasterizer() {
    ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ready_) Log::Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
}

TextRasterizer::~TextRasterizer() {
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    if (ready_) TTF_Quit();
}

TTF_Font* TextRasterizer::FontFor(int sizePixels, bool bold) {
    if (!ready_) return nullptr;
    auto found = fonts_.find({sizePixels, bold});
    if (found != fonts_.end()) return found->second;
    const char* path = bold ? kBoldFontPath : kRegularFontPath;
    TTF_Font* font = TTF_OpenFont(path, sizePixels);
    if (font == nullptr && !reportedFailure_) {
        reportedFailure_ = true;
        Log::Error(std::string("text: cannot open the font ") + path + " (" + TTF_GetError() +
                   "); install fonts-dejavu-core");
    }
    fonts_[{sizePixels, bold}] = font;
    return font;
}

const TextImage* TextRasterizer::Rasterize(std::string_view utf8, float sizePixels, bool bold, TextAlignX alignX) {
    const int size = UsableSize(sizePixels);
    auto found = images_.find(std::make_tuple(utf8, size, bold, static_cast<int>(alignX)));
    if (found != images_.end()) {
        found->second.lastUsedTick = tick_;
        return &found->second;
    }
    TTF_Font* font = FontFor(size, bold);
    if (font == nullptr) return nullptr;
    ImageKey key{std::string(utf8), size, bold, static_cast<int>(alignX)};
    const std::string& text = std::get<0>(key);
    TextImage image;
    image.lastUsedTick = tick_;
    if (!utf8.empty()) {
        TTF_SetFontWrappedAlign(font, alignX == TextAlignX::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : alignX == TextAlignX::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
        // A wrap length of 0 breaks lines at "\n" only.
        SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        SDL_Surface* rgba = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered != nullptr) SDL_FreeSurface(rendered);
        if (rgba == nullptr) {
            // Kept as a blank image so the failure is met once, not every frame. SDL_ttf
            // refuses text of zero width (only line breaks or spaces): nothing to report.
            const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
            if (!blank) Log::Warning(std::string("text: cannot rasterise a string: ") + TTF_GetError());
            auto [inserted, ok] = images_.emplace(std::move(key), std::move(image));
            return &inserted->second;
        }
        const int width = rgba->w;
        const int height = rgba->h;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        SDL_LockSurface(rgba);
        // SDL rows run top to bottom, a Texture's bottom to top.
        for (int row = 0; row < height; ++row) {
            const auto* source = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
            std::memcpy(&pixels[static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width) * 4], source,
                        static_cast<std::size_t>(width) * 4);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        image.texture = std::make_shared<Texture>("Text", width, height);
        image.texture->SetPixels(std::move(pixels));
    }
    auto [inserted, ok] = images_.emplace(std::move(key), std::move(image));
    return &inserted->second;
}

Vector2 TextRasterizer::Measure(std::string_view utf8, float sizePixels, bool bold) {
    TTF_Font* font = FontFor(UsableSize(sizePixels), bold);
    if (font == nullptr || utf8.empty()) return Vector2(0.0f);
    int widest = 0;
    int lines = 0;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        const std::string line(utf8.substr(start, end - start));
        int width = 0;
        int height = 0;
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &width, &height);
        widest = std::max(widest, width);
        ++lines;
        start = end + 1;
    }
    const int height = lines == 1 ? TTF_FontHeight(font) : TTF_FontLineSkip(font) * (lines - 1) + TTF_FontHeight(font);
    return {static_cast<float>(widest), static_cast<float>(height)};
}

void TextRasterizer::Tick() {
    ++tick_;
    if (tick_ % 60 != 0) return;
    for (auto it = images_.begin(); it != images_.end();) {
        if (tick_ - it->second.lastUsedTick > kKeepUnusedTicks) {
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

Vector2 MeasureText(std::string_view utf8, float sizePixels, bool bold) {
    return TextRasterizer::Shared().Measure(utf8, sizePixels, bold);
}

}  // namespace engine
