/*
 * Keeps an image's size, bytes and version in step: the buffer holds exactly width * height * 4
 * bytes after construction and after each accepted replacement. The constructor corrects a bad
 * size, whereas Reset refuses it, and SetPixels is a Reset at the present size. Each successful
 * write raises the version, which is how a holder of the texture notices new content. Reads clamp
 * their coordinates; single-pixel writes reject those outside.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

int ClampDimension(int pixels, const std::string& name) {
    if (pixels < 0 || pixels > Texture::kMaxDimensionPixels) {
        Log::Warning("texture: '" + name + "' asked for a side of " + std::to_string(pixels) +
                     " pixels; sides are 0.." + std::to_string(Texture::kMaxDimensionPixels));
    }
    return std::clamp(pixels, 0, Texture::kMaxDimensionPixels);
}

// Sides must be checked first: a negative one would convert to a huge size_t. Reset's
// short-circuiting || ensures that.
std::size_t ByteCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

}  // namespace

Texture::Texture(std::string name, int widthPixels, int heightPixels) : name_(std::move(name)) {
    // Reads name_, since the name parameter has already been moved from.
    width_ = ClampDimension(widthPixels, name_);
    height_ = ClampDimension(heightPixels, name_);
    pixels_.assign(ByteCount(width_, height_), 255);
}

bool Texture::SetPixels(std::vector<std::uint8_t> rgba) { return Reset(width_, height_, std::move(rgba)); }

bool Texture::Reset(int widthPixels, int heightPixels, std::vector<std::uint8_t> rgba) {
    const bool sizeValid = widthPixels >= 0 && heightPixels >= 0 && widthPixels <= kMaxDimensionPixels &&
                           heightPixels <= kMaxDimensionPixels;
    if (!sizeValid || rgba.size() != ByteCount(widthPixels, heightPixels)) {
        Log::Error("texture: '" + name_ + "' was given " + std::to_string(rgba.size()) + " bytes for " +
                   std::to_string(widthPixels) + " x " + std::to_string(heightPixels) +
                   " pixels; pass width * height * 4 bytes (RGBA8) with sides of 0.." +
                   std::to_string(kMaxDimensionPixels) + "; the texture is unchanged");
        return false;
    }
    width_ = widthPixels;
    height_ = heightPixels;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return {0.0f, 0.0f, 0.0f, 0.0f};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Rows are contiguous with no padding: in a 64-wide image, pixel (3, 5) starts at byte (5 * 64
    // + 3) * 4 = 1292.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Texture::SetPixel(int x, int y, const Color& color) {
    // With a zero side this rejects every coordinate, so the indexing below never touches an empty
    // buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u];
    p[0] = Color::ChannelToByte(color.r);
    p[1] = Color::ChannelToByte(color.g);
    p[2] = Color::ChannelToByte(color.b);
    p[3] = Color::ChannelToByte(color.a);
    // Raised per call, even for an unchanged colour; SetPixels raises it once for a whole image.
    ++version_;
    return true;
}

}  // namespace engine
