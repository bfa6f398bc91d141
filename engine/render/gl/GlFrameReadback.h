#pragma once
// Reads the finished frame back for a ScreenRead (engine/platform/ScreenCapture.h) without the
// frame waiting for the GPU to finish drawing it. On the desktop the frame is copied into a
// pixel buffer, with a fence behind the copy, at the end of the frame; the pixels are taken out
// a frame or two later, once the fence has signalled. WebGL 2 cannot map a buffer for reading:
// the browser's reads copy the pixels at once (web/GlFrameReadback.cpp).
//
//   GlFrameReadback readback;
//   readback.Start(std::move(delivery), drawnWidth, drawnHeight);  // once the frame is drawn
//   readback.DeliverFinished();  // each frame: hands over the reads the GPU has finished
//   readback.DeliverAll();       // waits for the GPU, then hands over every read
//
// Reads are delivered in the order they started; the destructor delivers what is left, so no
// read outlives it. The GL context must be current for every call.

#include <cstddef>
#include <deque>
#include <vector>

#include "engine/platform/ScreenCapture.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

class GlFrameReadback {
public:
    GlFrameReadback() = default;
    ~GlFrameReadback();
    GlFrameReadback(const GlFrameReadback&) = delete;
    GlFrameReadback& operator=(const GlFrameReadback&) = delete;

    // drawn*: the framebuffer's size; the delivery's own size is the image's (cut or padded).
    void Start(ScreenReadDelivery delivery, int drawnWidthPixels, int drawnHeightPixels);
    void DeliverFinished();
    void DeliverAll();
    std::size_t InFlight() const { return pending_.size(); }

    // One read of a pixel, delivered to no one: a driver that builds a program for the copy
    // builds it here, while the game loads, and not in the frame of the first capture.
    void WarmUp();

private:
    struct Pending {
        ScreenReadDelivery delivery;
        int drawnWidthPixels = 0;
        int drawnHeightPixels = 0;
        GLuint buffer = 0;
        std::size_t bytes = 0;
        GLsync fence = nullptr;
    };
    static bool Finished(const Pending& pending);
    void Deliver(Pending& pending);
    GLuint BufferOf(std::size_t bytes);  // a spare one of that size, or a new one

    // The browser's reads keep none of these.
    [[maybe_unused]] std::deque<Pending> pending_;
    [[maybe_unused]] GLuint spareBuffer_ = 0;  // the last delivered read's, kept for the next
    [[maybe_unused]] std::size_t spareBytes_ = 0;
};

}  // namespace engine::gl
