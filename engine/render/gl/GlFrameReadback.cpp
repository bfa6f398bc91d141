/*
 * Copies the drawn framebuffer into a pixel pack buffer with a fence behind it, and later maps
 * that buffer to build the image the delivery asked for. Start appends to a queue; DeliverFinished
 * and DeliverAll take from its front, the one stopping at a read still under way, the other
 * waiting for it. A delivered read's buffer becomes the single spare, which a later read of the
 * same byte size takes up again.
 */
#include "engine/render/gl/GlFrameReadback.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine::gl {
namespace {
// A copy that has not finished in this long will not: the caller gets what the buffer holds.
constexpr GLuint64 kLongestWaitNanoseconds = 1'000'000'000;

// Rows are tightly packed at 4 bytes a pixel, so 1920 x 1080 needs 8,294,400 bytes. A negative
// size would wrap to a huge one, which is why Start clamps first.
std::size_t RgbaBytes(int widthPixels, int heightPixels) {
    return static_cast<std::size_t>(widthPixels) * static_cast<std::size_t>(heightPixels) * 4;
}

// Starts copying the framebuffer's (0, 0)..(width, height) into `buffer`; the fence behind it.
GLsync CopyIntoBuffer(GLuint buffer, int widthPixels, int heightPixels) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the last argument is an offset into it: nullptr means byte 0.
    glReadPixels(0, 0, widthPixels, heightPixels, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);  // other reads (ReadPixelsRgba) read into memory
    const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // so the fence can signal without anyone asking the driver to flush
    return fence;
}

}  // namespace

GlFrameReadback::~GlFrameReadback() {
    DeliverAll();
    if (spareBuffer_ != 0) glDeleteBuffers(1, &spareBuffer_);
}

GLuint GlFrameReadback::BufferOf(std::size_t bytes) {
    GLuint buffer = 0;
    // The swap leaves spareBuffer_ at 0, so two reads in flight cannot share one buffer.
    if (spareBuffer_ != 0 && spareBytes_ == bytes) {
        std::swap(buffer, spareBuffer_);
        return buffer;
    }
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return buffer;
}

void GlFrameReadback::Start(ScreenReadDelivery delivery, int drawnWidthPixels, int drawnHeightPixels) {
    Pending pending{std::move(delivery), std::max(0, drawnWidthPixels), std::max(0, drawnHeightPixels)};
    pending.bytes = RgbaBytes(pending.drawnWidthPixels, pending.drawnHeightPixels);
    if (pending.bytes == 0) {
        pending.delivery.Deliver(RgbImageFromRgba(nullptr, 0, 0, pending.delivery.WidthPixels(), pending.delivery.HeightPixels()));
        return;
    }
    pending.buffer = BufferOf(pending.bytes);
    pending.fence = CopyIntoBuffer(pending.buffer, pending.drawnWidthPixels, pending.drawnHeightPixels);
    pending_.push_back(std::move(pending));
}

// A zero timeout asks without waiting. A failed wait counts as unfinished, so such a read stays
// queued until DeliverAll.
bool GlFrameReadback::Finished(const Pending& pending) {
    const GLenum status = glClientWaitSync(pending.fence, 0, 0);
    return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED;
}

void GlFrameReadback::Deliver(Pending& pending) {
    glClientWaitSync(pending.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNanoseconds);
    glDeleteSync(pending.fence);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pending.buffer);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(pending.bytes), GL_MAP_READ_BIT);
    const int width = pending.delivery.WidthPixels();
    const int height = pending.delivery.HeightPixels();
    // A buffer that cannot be mapped (a lost context) gives a black frame of the right size.
    RgbImage image = mapped != nullptr ? RgbImageFromRgba(static_cast<const std::uint8_t*>(mapped), pending.drawnWidthPixels,
                                                          pending.drawnHeightPixels, width, height)
                                       : RgbImageFromRgba(nullptr, 0, 0, width, height);
    // The mapped pointer ends with the unmap, so the image is built before it.
    if (mapped != nullptr) glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // When two reads are delivered in a row, the second finds the first's buffer here; deleting it
    // keeps at most one idle buffer.
    if (spareBuffer_ != 0) glDeleteBuffers(1, &spareBuffer_);
    spareBuffer_ = pending.buffer;
    spareBytes_ = pending.bytes;
    pending.delivery.Deliver(std::move(image));
}

void GlFrameReadback::DeliverFinished() {
    while (!pending_.empty() && Finished(pending_.front())) {
        Deliver(pending_.front());
        pending_.pop_front();
    }
}

void GlFrameReadback::DeliverAll() {
    while (!pending_.empty()) {
        Deliver(pending_.front());
        pending_.pop_front();
    }
}

void GlFrameReadback::WarmUp() {
    GLuint buffer = BufferOf(RgbaBytes(1, 1));
    const GLsync fence = CopyIntoBuffer(buffer, 1, 1);
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNanoseconds);
    glDeleteSync(fence);
    // The 4-byte buffer is deleted rather than made the spare, since a capture of any other size
    // could not use it.
    glDeleteBuffers(1, &buffer);
}

}  // namespace engine::gl
