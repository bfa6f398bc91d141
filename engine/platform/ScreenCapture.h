#pragma once
// Reading the screen's pixels at the end of a frame, for the screenshot of a crash.
//
//   co_await WaitForEndOfFrame();                 // inside a routine: everything is drawn now
//   RgbImage frame = ReadScreenPixels();           // the screen's width x height, RGB, rows bottom first
//
// The pixels come from a FramePixelsSource. The render back end provides one that reads its
// framebuffer; until one is installed (headless runs, tests) the source is a HeadlessFrameSource,
// which gives a screen-sized image of one colour: the camera's default background colour
// (0.19, 0.30, 0.47), bytes 48, 77, 120, the colour a frame with nothing drawn would show.

#include "engine/core/Math.h"
#include "engine/platform/PngCodec.h"

namespace engine {

// Where the finished frame's pixels come from.
class FramePixelsSource {
public:
    virtual ~FramePixelsSource() = default;
    // The rectangle (0, 0)..(width, height) of the finished frame: width * height * 3 bytes,
    // rows bottom first. Called after Render, when the frame is complete.
    virtual RgbImage ReadFramePixels(int widthPixels, int heightPixels) = 0;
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

// The current engine's whole screen (Engine::ScreenWidth x ScreenHeight) from the current source.
// A source that returns an image of another size is a programming error: asserted, and the
// image is replaced by a black one of the right size.
RgbImage ReadScreenPixels();

}  // namespace engine
