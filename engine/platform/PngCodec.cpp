#include "engine/platform/PngCodec.h"

#include <png.h>

#include <cstring>

#include "engine/platform/PngCodecChecks.h"

namespace engine {

PngBytes EncodePngRgb(const RgbImage& image) {
    PngBytes result;
    result.error = PngEncodeSizeError(image);
    if (!result.error.empty()) return result;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Speed over size: a 540 x 960 frame takes ~7 ms instead of ~30 ms and comes out ~15 %
    // larger. The crash screenshot is encoded on the main thread at the end of its frame.
    png.flags = PNG_IMAGE_FLAG_FAST;
    // A negative stride walks the rows from the last in memory (the top) to the first.
    const png_int_32 rowStride = -static_cast<png_int_32>(image.width * 3);
    // One pass into a buffer of the largest size the image can take: asking libpng for the
    // exact size first would compress the whole picture twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    result.bytes.resize(size);
    if (png_image_write_to_memory(&png, result.bytes.data(), &size, 0, image.rgb.data(), rowStride, nullptr) == 0) {
        result.error = std::string("png: cannot encode: ") + png.message;
        result.bytes.clear();
    } else {
        result.bytes.resize(size);
    }
    png_image_free(&png);
    return result;
}

std::string DecodePngRgba(std::span<const std::uint8_t> pngBytes, RgbaImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, pngBytes.data(), pngBytes.size()) == 0) {
        std::string error = std::string("png: cannot decode: ") + png.message;
        png_image_free(&png);
        return error;
    }
    if (std::string error = PngDecodeSizeError(png.width, png.height); !error.empty()) {
        png_image_free(&png);
        return error;
    }
    png.format = PNG_FORMAT_RGBA;
    const int width = static_cast<int>(png.width);
    const int height = static_cast<int>(png.height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const png_int_32 rowStride = -static_cast<png_int_32>(width * 4);  // bottom row first, as RgbaImage keeps them
    if (png_image_finish_read(&png, nullptr, rgba.data(), rowStride, nullptr) == 0) {
        std::string error = std::string("png: cannot decode: ") + png.message;
        png_image_free(&png);
        return error;
    }
    png_image_free(&png);
    image = RgbaImage{width, height, std::move(rgba)};
    return {};
}

}  // namespace engine
