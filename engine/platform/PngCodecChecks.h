#pragma once
// The limits both PNG codecs (PngCodec.cpp on libpng, web/PngCodecStb.cpp on stb_image) put on
// the images they take, with their error texts: an empty string when the image is accepted.

#include <cstdint>
#include <string>

#include "engine/platform/PngCodec.h"

namespace engine {

inline std::string PngEncodeSizeError(const RgbImage& image) {
    if (image.HasValidSize() && image.width <= kMaxPngSidePixels && image.height <= kMaxPngSidePixels) {
        return {};
    }
    return "png: cannot encode an image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
           " pixels with " + std::to_string(image.rgb.size()) + " bytes";
}

// Checked on the file's header, before any pixel is decoded.
inline std::string PngDecodeSizeError(std::uint64_t width, std::uint64_t height) {
    if (width != 0 && height != 0 && width <= kMaxPngSidePixels && height <= kMaxPngSidePixels) {
        return {};
    }
    return "png: cannot decode an image of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels: at most " + std::to_string(kMaxPngSidePixels) + " on each side";
}

}  // namespace engine
