// TextRasterizer's cache of rasterised strings, shared by both builds; the glyphs come from
// the build's TextFonts.
#include <algorithm>
#include <cmath>

#include "engine/render/gl/TextFonts.h"
#include "engine/render/gl/TextRasterizer.h"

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

TextRasterizer::TextRasterizer() : fonts_(MakeTextFonts()) {}

TextRasterizer::~TextRasterizer() = default;

const TextImage* TextRasterizer::Rasterize(std::string_view utf8, float sizePixels, bool bold, TextAlignX alignX) {
    const int size = UsableSize(sizePixels);
    auto found = images_.find(std::make_tuple(utf8, size, bold, static_cast<int>(alignX)));
    if (found != images_.end()) {
        found->second.lastUsedTick = tick_;
        return &found->second;
    }
    if (!fonts_->Has(size, bold)) return nullptr;
    ImageKey key{std::string(utf8), size, bold, static_cast<int>(alignX)};
    TextImage image;
    image.lastUsedTick = tick_;
    // A string that cannot be drawn is kept as a blank image, so the failure is met once, not
    // every frame.
    if (!utf8.empty()) image.texture = fonts_->Draw(std::get<0>(key), size, bold, alignX);
    auto [inserted, ok] = images_.emplace(std::move(key), std::move(image));
    return &inserted->second;
}

Vector2 TextRasterizer::Measure(std::string_view utf8, float sizePixels, bool bold) {
    const int size = UsableSize(sizePixels);
    if (utf8.empty()) return Vector2(0.0f);
    MeasuredText* oldest = &measured_.front();
    for (MeasuredText& slot : measured_) {
        if (slot.isUsed && slot.size == size && slot.bold == bold && slot.utf8 == utf8) {
            slot.lastUsedTick = tick_;
            return slot.measured;
        }
        if (!slot.isUsed || (oldest->isUsed && slot.lastUsedTick < oldest->lastUsedTick)) oldest = &slot;
    }
    if (!fonts_->Has(size, bold)) return Vector2(0.0f);
    oldest->utf8.assign(utf8);
    oldest->size = size;
    oldest->bold = bold;
    oldest->isUsed = true;
    oldest->measured = fonts_->Measure(utf8, size, bold);
    oldest->lastUsedTick = tick_;
    return oldest->measured;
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
