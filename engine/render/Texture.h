#pragma once
// An RGBA8 image that materials draw with: width, height and four bytes per pixel, rows from
// the bottom of the image to the top (the order the GL back end uploads and screen capture
// reads). Textures are shared through std::shared_ptr; the back end re-uploads a texture when
// its Version() changes.
//
//   auto texture = std::make_shared<Texture>("CarSkin", 64, 64);   // opaque white
//   texture->SetPixel(3, 5, Color{1, 0, 0, 1});
//   material->SetMainTexture(texture);

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture {
public:
    static constexpr int kMaxDimensionPixels = 16384;  // larger sizes are clamped (logged)

    // Opaque white pixels. Sizes below 0 read as 0, above kMaxDimensionPixels as the maximum.
    Texture(std::string name, int widthPixels, int heightPixels);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }  // width * height * 4 bytes
    std::uint64_t Version() const { return version_; }                   // changes with the pixels

    // Replaces every pixel; a buffer of the wrong size is refused (logged, false) and the
    // present pixels are kept.
    bool SetPixels(std::vector<std::uint8_t> rgba);
    // Replaces the size and pixels together; refused like SetPixels when they do not match.
    bool Reset(int widthPixels, int heightPixels, std::vector<std::uint8_t> rgba);
    Color GetPixel(int x, int y) const;            // clamped to the edges; an empty texture reads clear
    bool SetPixel(int x, int y, const Color& color);  // false (nothing changed) outside the image

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
