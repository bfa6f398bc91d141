// The browser's frame reads copy the pixels at once: WebGL 2 has pixel buffers and fences, but
// no mapping of a buffer for reading, and the page may not wait on a fence.

#include "engine/render/gl/GlFrameReadback.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::gl {

GlFrameReadback::~GlFrameReadback() = default;

void GlFrameReadback::Start(ScreenReadDelivery delivery, int drawnWidthPixels, int drawnHeightPixels) {
    const int width = std::max(0, drawnWidthPixels);
    const int height = std::max(0, drawnHeightPixels);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!rgba.empty()) glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    delivery.Deliver(RgbImageFromRgba(rgba.data(), width, height, delivery.WidthPixels(), delivery.HeightPixels()));
}

void GlFrameReadback::DeliverFinished() {}

void GlFrameReadback::DeliverAll() {}

void GlFrameReadback::WarmUp() {}

}  // namespace engine::gl
