// The desktop's fonts behind TextRasterizer: SDL_ttf (FreeType with its hinting, HarfBuzz's
// kerning), one TTF_Font per size and weight, kept for the process.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/gl/TextFonts.h"
#include "engine/render/gl/TextRasterizer.h"

namespace engine {
namespace {

class SdlTtfFonts final : public TextFonts {
public:
    SdlTtfFonts() {
        // SDL_ttf counts its starts: each instance starts and quits it once, so one going away
        // leaves the library to the others.
        ready_ = TTF_Init() == 0;
        if (!ready_) Log::Error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    }

    ~SdlTtfFonts() override {
        for (auto& [key, font] : fonts_) {
            if (font != nullptr) TTF_CloseFont(font);
        }
        if (ready_) TTF_Quit();
    }

    bool Has(int sizePixels, bool bold) override { return FontFor(sizePixels, bold) != nullptr; }

    std::shared_ptr<Texture> Draw(const std::string& text, int sizePixels, bool bold, TextAlignX alignX) override {
        TTF_Font* font = FontFor(sizePixels, bold);
        if (font == nullptr) return nullptr;
        TTF_SetFontWrappedAlign(font, alignX == TextAlignX::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : alignX == TextAlignX::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
        // A wrap length of 0 breaks lines at "\n" only.
        SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        SDL_Surface* rgba = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered != nullptr) SDL_FreeSurface(rendered);
        if (rgba == nullptr) {
            // SDL_ttf refuses text of zero width (only line breaks or spaces): nothing to report.
            const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
            if (!blank) Log::Warning(std::string("text: cannot rasterise a string: ") + TTF_GetError());
            return nullptr;
        }
        return TextureOf(rgba);
    }

    // SDL_ttf's own lines are its glyphs' images at their hinted advances, without kerning
    // (the text tests hold the two equal, pixel for pixel).
    bool DrawsLinesFromGlyphs() const override { return true; }

    bool Glyph(char32_t codePoint, int sizePixels, bool bold, GlyphBox& box) override {
        TTF_Font* font = FontFor(sizePixels, bold);
        if (font == nullptr || TTF_GlyphIsProvided32(font, codePoint) == 0) return false;
        int minY = 0;
        int maxY = 0;
        return TTF_GlyphMetrics32(font, codePoint, &box.minX, &box.maxX, &minY, &maxY, &box.advance) == 0;
    }

    std::shared_ptr<Texture> DrawGlyph(char32_t codePoint, int sizePixels, bool bold) override {
        TTF_Font* font = FontFor(sizePixels, bold);
        if (font == nullptr) return nullptr;
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered != nullptr) SDL_FreeSurface(rendered);
        return rgba != nullptr ? TextureOf(rgba) : nullptr;  // a space has no image
    }

    int LineHeight(int sizePixels, bool bold) override {
        TTF_Font* font = FontFor(sizePixels, bold);
        return font != nullptr ? TTF_FontHeight(font) : 0;
    }

    Vector2 Measure(std::string_view utf8, int sizePixels, bool bold) override {
        TTF_Font* font = FontFor(sizePixels, bold);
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

private:
    // Takes the RGBA surface and frees it.
    static std::shared_ptr<Texture> TextureOf(SDL_Surface* rgba) {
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
        auto texture = std::make_shared<Texture>("Text", width, height);
        texture->SetPixels(std::move(pixels));
        return texture;
    }

    TTF_Font* FontFor(int sizePixels, bool bold) {
        if (!ready_) return nullptr;
        auto found = fonts_.find({sizePixels, bold});
        if (found != fonts_.end()) return found->second;
        const char* path = bold ? TextRasterizer::kBoldFontPath : TextRasterizer::kRegularFontPath;
        TTF_Font* font = TTF_OpenFont(path, sizePixels);
        if (font == nullptr && !reportedFailure_) {
            reportedFailure_ = true;
            Log::Error(std::string("text: cannot open the font ") + path + " (" + TTF_GetError() +
                       "); install fonts-dejavu-core");
        }
        fonts_[{sizePixels, bold}] = font;
        return font;
    }

    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    bool ready_ = false;
    bool reportedFailure_ = false;
};

}  // namespace

std::unique_ptr<TextFonts> MakeTextFonts() { return std::make_unique<SdlTtfFonts>(); }

}  // namespace engine
