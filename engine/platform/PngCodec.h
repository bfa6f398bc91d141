#pragma once
// PNG files for the screen capture: encoding a 24-bit RGB image, and decoding any PNG into
// RGBA pixels (libpng's simplified API underneath; stb_image in the browser).
//
//   RgbImage frame = ...;                              // rows from the bottom up, as read from GL
//   PngBytes png = EncodePngRgb(frame);                // png.bytes: a colour type 2 (RGB), 8-bit PNG
//   RgbaImage image;
//   std::string error = DecodePngRgba(png.bytes, image);
//   texture.Reset(image.width, image.height, std::move(image.rgba));   // a Texture keeps rows so too
//
// Both images keep rows from the bottom of the picture to the top (the order GL reads and
// uploads); the PNG file has them top first, as every viewer expects.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The largest side either codec takes, in pixels: a Texture's largest (Texture::kMaxDimensionPixels),
// so that every decoded image fits one.
inline constexpr int kMaxPngSidePixels = 16384;

// Three bytes per pixel, red, green, blue; rows bottom first, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

    bool HasValidSize() const {
        return width > 0 && height > 0 && rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    }
};

// Four bytes per pixel, red, green, blue, alpha; rows bottom first, no padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

struct PngBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success: "png: ..."
    explicit operator bool() const { return error.empty(); }
};

PngBytes EncodePngRgb(const RgbImage& image);

// Replaces the image with the decoded one (alpha 255 where the file has none). On failure the
// image is left as it was and the error is returned ("png: ..."); images wider or taller than
// kMaxPngSidePixels are refused before decoding.
std::string DecodePngRgba(std::span<const std::uint8_t> pngBytes, RgbaImage& image);

}  // namespace engine
