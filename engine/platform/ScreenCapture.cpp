#include "engine/platform/ScreenCapture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {
namespace {
HeadlessFrameSource headlessSource;
FramePixelsSource* currentSource = &headlessSource;
}  // namespace

RgbImage HeadlessFrameSource::ReadFramePixels(int widthPixels, int heightPixels) {
    RgbImage image;
    image.width = std::max(0, widthPixels);
    image.height = std::max(0, heightPixels);
    const std::uint8_t pixel[3] = {Color::ChannelToByte(background_.r), Color::ChannelToByte(background_.g), Color::ChannelToByte(background_.b)};
    image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) std::copy(pixel, pixel + 3, image.rgb.begin() + static_cast<std::ptrdiff_t>(i));
    return image;
}

ScopedFramePixelsSource::ScopedFramePixelsSource(FramePixelsSource& source) : previous_(currentSource) {
    currentSource = &source;
}

ScopedFramePixelsSource::~ScopedFramePixelsSource() { currentSource = previous_; }

RgbImage ReadScreenPixels() {
    const Engine& engine = Engine::Current();
    const int width = engine.ScreenWidth();
    const int height = engine.ScreenHeight();
    RgbImage image = currentSource->ReadFramePixels(width, height);
    const bool matches = image.width == width && image.height == height && image.HasValidSize();
    assert(matches && "FramePixelsSource: ReadFramePixels must return width * height * 3 bytes of the size asked for");
    if (!matches) {
        image.width = width;
        image.height = height;
        image.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    }
    return image;
}

}  // namespace engine
