/*
 * Gets a finished frame as an RGB image from whichever FramePixelsSource is current, either at
 * once or through a read whose pixels may arrive later. Both ways check the image against the
 * engine's screen size. A deferred read is one State shared by the caller's ScreenRead and the
 * source's ScreenReadDelivery: the delivery fills it and marks it ready, and Take moves the image
 * out, making the source finish first if it must. The current source is a plain global pointer
 * without a lock.
 */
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

// Scopes must end in the reverse order of their making, since each one puts back the pointer it
// found.
ScopedFramePixelsSource::ScopedFramePixelsSource(FramePixelsSource& source) : previous_(currentSource) {
    currentSource = &source;
}

ScopedFramePixelsSource::~ScopedFramePixelsSource() { currentSource = previous_; }

namespace {

// An image of the size asked for: `image` when it is one, else black (asserted in debug builds).
RgbImage OfTheSizeAsked(RgbImage image, int width, int height) {
    const bool matches = image.width == width && image.height == height && image.HasValidSize();
    assert(matches && "FramePixelsSource: a frame read must give width * height * 3 bytes of the size asked for");
    if (!matches) {
        image.width = width;
        image.height = height;
        // assign, not resize, so that pixels of the rejected image are overwritten too.
        image.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    }
    return image;
}

}  // namespace

RgbImage RgbImageFromRgba(const std::uint8_t* rgba, int sourceWidth, int sourceHeight, int widthPixels, int heightPixels) {
    RgbImage image;
    image.width = std::max(0, widthPixels);
    image.height = std::max(0, heightPixels);
    // Black first, so the loop copies just the overlap: a 4 x 2 source asked for as 6 x 3 fills
    // four columns of the two bottom rows and leaves the rest black.
    image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0);
    const int rows = std::min(image.height, std::max(0, sourceHeight));
    const int columns = std::min(image.width, std::max(0, sourceWidth));
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(sourceWidth) * 4;
        std::uint8_t* to = image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3;
        for (int x = 0; x < columns; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return image;
}

bool ScreenRead::IsReady() const { return state_ != nullptr && state_->ready; }

RgbImage ScreenRead::Take() {
    if (state_ == nullptr) return {};
    // The source pointer is still set here, because Deliver clears it only once the read is ready.
    if (!state_->ready) state_->source->FinishFrameReads();
    assert(state_->ready && "FramePixelsSource: FinishFrameReads must deliver every read it has started");
    // The state stays ready after the move, so among copies of one read the first to call Take
    // gets the pixels.
    return std::move(state_->image);
}

void ScreenReadDelivery::Deliver(RgbImage image) {
    // The first delivery wins; a later one is dropped.
    if (state_->ready) return;
    state_->image = OfTheSizeAsked(std::move(image), state_->widthPixels, state_->heightPixels);
    state_->ready = true;
    state_->source = nullptr;
}

ScreenRead StartScreenRead() {
    const Engine& engine = Engine::Current();
    ScreenRead read;
    read.state_ = std::make_shared<ScreenRead::State>();
    read.state_->widthPixels = engine.ScreenWidth();
    read.state_->heightPixels = engine.ScreenHeight();
    // Size and source are set before the start because the default StartFrameRead delivers inside
    // the call: Deliver needs the size and clears the source.
    read.state_->source = currentSource;
    currentSource->StartFrameRead(ScreenReadDelivery(read.state_));
    return read;
}

RgbImage ReadScreenPixels() {
    const Engine& engine = Engine::Current();
    const int width = engine.ScreenWidth();
    const int height = engine.ScreenHeight();
    return OfTheSizeAsked(currentSource->ReadFramePixels(width, height), width, height);
}

}  // namespace engine
