#pragma once
// Reading the screen's pixels at the end of a frame, for the screenshot of a crash.
//
//   co_await WaitForEndOfFrame();                 // inside a routine: everything is drawn now
//   RgbImage frame = ReadScreenPixels();           // the screen's width x height, RGB, rows bottom first
//
// or, without making the frame wait for the GPU to finish drawing it:
//
//   co_await WaitForEndOfFrame();
//   ScreenRead read = StartScreenRead();           // this frame's pixels, on their way
//   while (!read.IsReady()) co_await NextFrame();  // a frame or two
//   RgbImage frame = read.Take();                  // the same frame ReadScreenPixels would have given
//
// The pixels come from a FramePixelsSource. The render back end provides one that reads its
// framebuffer; until one is installed (headless runs, tests) the source is a HeadlessFrameSource,
// which gives a screen-sized image of one colour: the camera's default background colour
// (0.19, 0.30, 0.47), bytes 48, 77, 120, the colour a frame with nothing drawn would show.

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/platform/PngCodec.h"

namespace engine {

class FramePixelsSource;

// A read of one finished frame whose pixels may arrive later. Copies share the read.
class ScreenRead {
public:
    ScreenRead() = default;  // no read: IsStarted() is false
    bool IsStarted() const { return state_ != nullptr; }
    bool IsReady() const;  // the pixels are here (false when no read was started)
    // The pixels; when they have not arrived yet, the source finishes the read at once (the
    // caller then waits for the GPU). Moves them out: a second Take gives an empty image.
    RgbImage Take();

private:
    friend class ScreenReadDelivery;
    friend ScreenRead StartScreenRead();
    struct State {
        int widthPixels = 0;
        int heightPixels = 0;
        bool ready = false;
        RgbImage image;
        FramePixelsSource* source = nullptr;  // alive while not ready (see StartFrameRead)
    };
    std::shared_ptr<State> state_;
};

// A source's end of a ScreenRead: Deliver hands the pixels over, once.
class ScreenReadDelivery {
public:
    // An image of another size than the read asked for is a programming error: asserted, and
    // replaced by a black one of the right size, as ReadScreenPixels does.
    void Deliver(RgbImage image);
    int WidthPixels() const { return state_->widthPixels; }
    int HeightPixels() const { return state_->heightPixels; }

private:
    friend ScreenRead StartScreenRead();
    explicit ScreenReadDelivery(std::shared_ptr<ScreenRead::State> state) : state_(std::move(state)) {}
    std::shared_ptr<ScreenRead::State> state_;
};

// Where the finished frame's pixels come from.
class FramePixelsSource {
public:
    virtual ~FramePixelsSource() = default;
    // The rectangle (0, 0)..(width, height) of the finished frame: width * height * 3 bytes,
    // rows bottom first. Called after Render, when the frame is complete.
    virtual RgbImage ReadFramePixels(int widthPixels, int heightPixels) = 0;
    // Starts reading that rectangle for a ScreenRead. The default reads it at once. A source
    // that delivers later delivers its reads in the order they started, finishes every one
    // before it goes, and in FinishFrameReads delivers all it has started, waiting if need be.
    virtual void StartFrameRead(ScreenReadDelivery delivery) {
        delivery.Deliver(ReadFramePixels(delivery.WidthPixels(), delivery.HeightPixels()));
    }
    virtual void FinishFrameReads() {}
};

// A frame of one colour (see the file comment).
class HeadlessFrameSource final : public FramePixelsSource {
public:
    static constexpr Color kDefaultBackground{0.19f, 0.30f, 0.47f, 1.0f};
    explicit HeadlessFrameSource(Color background = kDefaultBackground) : background_(background) {}
    RgbImage ReadFramePixels(int widthPixels, int heightPixels) override;

private:
    Color background_;
};

// Makes ReadScreenPixels use `source` while it lives (the source must outlive it); nests, newest wins.
class ScopedFramePixelsSource {
public:
    explicit ScopedFramePixelsSource(FramePixelsSource& source);
    ~ScopedFramePixelsSource();
    ScopedFramePixelsSource(const ScopedFramePixelsSource&) = delete;
    ScopedFramePixelsSource& operator=(const ScopedFramePixelsSource&) = delete;

private:
    FramePixelsSource* previous_;
};

// A source's RGBA pixels (4 bytes a pixel, rows bottom first, sourceWidth x sourceHeight) as an
// RGB image of width x height: cut, or padded with black, at the top and the right.
RgbImage RgbImageFromRgba(const std::uint8_t* rgba, int sourceWidthPixels, int sourceHeightPixels, int widthPixels,
                          int heightPixels);

// The current engine's whole screen (Engine::ScreenWidth x ScreenHeight) from the current source.
// A source that returns an image of another size is a programming error: asserted, and the
// image is replaced by a black one of the right size.
RgbImage ReadScreenPixels();
// The same image, read through the source's StartFrameRead.
ScreenRead StartScreenRead();

}  // namespace engine
