// The browser's fonts behind TextRasterizer: stb_truetype (StbTextRasterizer) on the DejaVu
// subsets the page preloads at the desktop's font paths (scripts/web-fonts.sh makes them).
// One face per weight serves every size.
#include "engine/core/Log.h"
#include "engine/render/gl/StbTextRasterizer.h"
#include "engine/render/gl/TextFonts.h"
#include "engine/render/gl/TextRasterizer.h"

namespace engine {
namespace {

class StbFonts final : public TextFonts {
public:
    bool Has(int /*sizePixels*/, bool bold) override {
        const int weight = bold ? 1 : 0;
        if (!tried_[weight]) {
            tried_[weight] = true;
            const char* path = bold ? TextRasterizer::kBoldFontPath : TextRasterizer::kRegularFontPath;
            const std::string error = text_.LoadFont(bold, path);
            if (!error.empty() && !reportedFailure_) {
                reportedFailure_ = true;
                Log::Error(error + "; the page preloads the fonts at that path (scripts/web-fonts.sh)");
            }
        }
        return text_.HasFont(bold);
    }

    std::shared_ptr<Texture> Draw(const std::string& utf8, int sizePixels, bool bold, TextAlignX alignX) override {
        StbTextRasterizer::Image image = text_.Rasterize(utf8, sizePixels, bold, alignX);
        if (!image.error.empty()) Log::Warning(image.error);
        return std::move(image.texture);
    }

    Vector2 Measure(std::string_view utf8, int sizePixels, bool bold) override {
        return text_.Measure(utf8, sizePixels, bold);
    }

private:
    StbTextRasterizer text_;
    bool tried_[2] = {false, false};
    bool reportedFailure_ = false;
};

}  // namespace

std::unique_ptr<TextFonts> MakeTextFonts() { return std::make_unique<StbFonts>(); }

}  // namespace engine
