// TextRasterizer's cache of rasterised strings, shared by both builds; the glyphs come from
// the build's TextFonts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/Utf8.h"
#include "engine/render/gl/TextFonts.h"
#include "engine/render/gl/TextRasterizer.h"

namespace engine {
namespace {

int UsableSize(float sizePixels) {
    if (!std::isfinite(sizePixels)) return 32;
    return static_cast<int>(std::lround(std::clamp(sizePixels, 1.0f, 512.0f)));
}

// A line wider than a texture may be is drawn whole, where the back end refuses it.
constexpr std::int64_t kMaxLinePixels = Texture::kMaxDimensionPixels;

// What numbers that change in play are written with: clocks, scores, health, percentages.
constexpr std::u32string_view kNumberCharacters = U"0123456789.,:/-+%";

bool IsNumberCharacter(char32_t codePoint) { return kNumberCharacters.find(codePoint) != std::u32string_view::npos; }

bool Abandon(TextRasterizer::GlyphLine& line) {
    line.glyphs.clear();
    line.widthPixels = line.heightPixels = 0;
    return false;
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
    // A line drawn from glyphs measures from them, with no call into the back end.
    if (LayOutLine(utf8, sizePixels, bold, measuring_)) {
        return {static_cast<float>(measuring_.widthPixels), static_cast<float>(measuring_.heightPixels)};
    }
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

const TextRasterizer::CachedGlyph* TextRasterizer::GlyphFor(int size, bool bold, char32_t codePoint) {
    const GlyphKey key{size, bold, codePoint};
    if (auto found = glyphs_.find(key); found != glyphs_.end()) return &found->second;
    if (glyphs_.size() >= kMaxGlyphsKept) return nullptr;
    CachedGlyph glyph;
    TextFonts::GlyphBox box;
    glyph.isProvided = fonts_->Glyph(codePoint, size, bold, box);
    if (glyph.isProvided) {
        glyph.minX = box.minX;
        glyph.maxX = box.maxX;
        glyph.advance = box.advance;
        if (box.maxX > box.minX) glyph.image = fonts_->DrawGlyph(codePoint, size, bold);
        if (glyph.image) glyphImages_.push_back(glyph.image);
    }
    const CachedGlyph* made = &glyphs_.emplace(key, std::move(glyph)).first->second;
    // A number that changes soon shows the other digits and the signs numbers are written with
    // (a health of "30/30" becomes "7.7/30"): all are made with the first of them at a size.
    if (IsNumberCharacter(codePoint)) {
        for (const char32_t other : kNumberCharacters) {
            if (other != codePoint) GlyphFor(size, bold, other);
        }
    }
    return made;
}

bool TextRasterizer::LayOutLine(std::string_view utf8, float sizePixels, bool bold, GlyphLine& line) {
    line.glyphs.clear();
    line.widthPixels = line.heightPixels = 0;
    const int size = UsableSize(sizePixels);
    if (utf8.empty() || !fonts_->DrawsLinesFromGlyphs() || !fonts_->Has(size, bold)) return false;
    // The line's box runs from the leftmost ink (or the pen's start) to the rightmost ink (or
    // the pen's end); pen positions are whole pixels, so sums stay exact.
    std::int64_t pen = 0;
    std::int64_t left = 0;
    std::int64_t right = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = Utf8::SequenceLength(utf8, at);
        if (length == 0) return Abandon(line);
        const char32_t codePoint = Utf8::CodePoint(utf8.substr(at, length));
        at += length;
        if (codePoint < 0x20 || codePoint == 0x7F) return Abandon(line);
        const CachedGlyph* glyph = GlyphFor(size, bold, codePoint);
        if (glyph == nullptr || !glyph->isProvided) return Abandon(line);
        if (glyph->maxX > glyph->minX) {
            left = std::min(left, pen + glyph->minX);
            right = std::max(right, pen + glyph->maxX);
        }
        // The image starts at min(0, minX) from the pen; x is made relative to `left` below.
        if (glyph->image) {
            // Images of one line stack on the line's top edge; a taller one would not.
            if (line.glyphs.empty()) line.heightPixels = glyph->image->Height();
            if (glyph->image->Height() != line.heightPixels) return Abandon(line);
            line.glyphs.push_back({&glyph->image, static_cast<int>(pen + std::min(0, glyph->minX))});
        }
        pen += glyph->advance;
        if (pen > kMaxLinePixels || pen < -kMaxLinePixels) return Abandon(line);
    }
    right = std::max(right, pen);
    for (PlacedGlyph& placed : line.glyphs) placed.xPixels -= static_cast<int>(left);
    line.widthPixels = static_cast<int>(right - left);
    const int lineHeight = fonts_->LineHeight(size, bold);
    if (!line.glyphs.empty() && line.heightPixels != lineHeight) return Abandon(line);
    line.heightPixels = lineHeight;
    return line.widthPixels > 0 && line.heightPixels > 0 ? true : Abandon(line);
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
