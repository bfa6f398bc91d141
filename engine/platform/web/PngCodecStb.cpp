// The browser's PNG codec: stb_image_write encodes, stb_image decodes (their implementations
// are compiled in StbImplementations.c). Same contract and error texts as the desktop's libpng
// codec (PngCodec.cpp); both take their limits from PngCodecChecks.h.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/platform/PngCodec.h"
#include "engine/platform/PngCodecChecks.h"

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void AppendBytes(void* context, void* data, int size) {
    if (size <= 0) return;
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
}

}  // namespace

PngBytes EncodePngRgb(const RgbImage& image) {
    PngBytes result;
    result.error = PngEncodeSizeError(image);
    if (!result.error.empty()) return result;
    // Speed over size, as on the desktop: no row filter instead of trying all five on every
    // row. A 540 x 960 frame takes ~14 ms instead of ~36 ms natively, and the game's flat-shaded
    // frames come out no larger. The crash screenshot is encoded on the main thread at the end
    // of its frame.
    const int previousFilter = stbi_write_force_png_filter;
    stbi_write_force_png_filter = 0;
    // The image's rows run from the bottom up; the file wants the top row first.
    stbi_flip_vertically_on_write(1);
    const int written = stbi_write_png_to_func(AppendBytes, &result.bytes, image.width, image.height, 3, image.rgb.data(),
                                               image.width * 3);
    stbi_flip_vertically_on_write(0);
    stbi_write_force_png_filter = previousFilter;
    if (written == 0) {
        result.error = "png: cannot encode: stb_image_write failed (out of memory?)";
        result.bytes.clear();
    }
    return result;
}

std::string DecodePngRgba(std::span<const std::uint8_t> pngBytes, RgbaImage& image) {
    if (pngBytes.size() < sizeof kPngSignature || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), pngBytes.begin())) {
        return "png: cannot decode: not a PNG file";
    }
    if (pngBytes.size() > static_cast<std::size_t>(INT_MAX)) return "png: cannot decode: the file is too large";
    const int length = static_cast<int>(pngBytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(pngBytes.data(), length, &width, &height, &channels) == 0) {
        return std::string("png: cannot decode: ") + stbi_failure_reason();
    }
    if (std::string error = PngDecodeSizeError(static_cast<std::uint64_t>(std::max(width, 0)),
                                               static_cast<std::uint64_t>(std::max(height, 0)));
        !error.empty()) {
        return error;
    }
    // Four channels asked for: grey, palette and RGB files come out opaque.
    stbi_uc* decoded = stbi_load_from_memory(pngBytes.data(), length, &width, &height, &channels, 4);
    if (decoded == nullptr) return std::string("png: cannot decode: ") + stbi_failure_reason();
    if (!PngDecodeSizeError(static_cast<std::uint64_t>(std::max(width, 0)), static_cast<std::uint64_t>(std::max(height, 0))).empty()) {
        stbi_image_free(decoded);
        return "png: cannot decode: the image's size changed while decoding";
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rgba(rowBytes * static_cast<std::size_t>(height));
    // The file's rows run top first, an RgbaImage's bottom first.
    for (int row = 0; row < height; ++row) {
        std::memcpy(&rgba[static_cast<std::size_t>(height - 1 - row) * rowBytes], decoded + static_cast<std::size_t>(row) * rowBytes,
                    rowBytes);
    }
    stbi_image_free(decoded);
    image = RgbaImage{width, height, std::move(rgba)};
    return {};
}

}  // namespace engine
