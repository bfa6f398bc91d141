#pragma once
// PNG files for the screen capture: encoding a 24-bit RGB image, and decoding any PNG into a
// Texture (libpng's simplified API underneath).
//
//   RgbImage frame = ...;                              // rows from the bottom up, as read from GL
//   PngBytes png = EncodePngRgb(frame);                // png.bytes: a colour type 2 (RGB), 8-bit PNG
//   auto texture = std::make_shared<Texture>("Screenshot", 0, 0);
//   std::string error = DecodePngIntoTexture(png.bytes, *texture);   // takes the image's size
//
// Both images keep rows from the bottom of the picture to the top (the order GL reads and
// uploads); the PNG file has them top first, as every viewer expects.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Texture;

// Three bytes per pixel, red, green, blue; rows bottom first, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

    bool HasValidSize() const {
        return width > 0 && height > 0 && rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    }
};

struct PngBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success: "png: ..."
    explicit operator bool() const { return error.empty(); }
};

PngBytes EncodePngRgb(const RgbImage& image);

// Replaces the texture's size and pixels with the decoded image (alpha 255 where the file has
// none). On failure the texture is left as it was and the error is returned ("png: ...");
// images wider or taller than Texture::kMaxDimensionPixels are refused before decoding.
std::string DecodePngIntoTexture(std::span<const std::uint8_t> pngBytes, Texture& texture);

}  // namespace engine
