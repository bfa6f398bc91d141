#include "engine/render/gl/GlFramePacer.h"

#include <chrono>
#include <cstdint>

namespace engine::gl {
namespace {
// A frame that has not finished in this long will not: the game goes on rather than hang.
constexpr std::uint64_t kLongestWaitNanoseconds = 1'000'000'000;
}  // namespace

GlFramePacer::~GlFramePacer() {
    if (previousFrame_ != nullptr) glDeleteSync(previousFrame_);
}

void GlFramePacer::FrameIssued() {
    lastWaitMilliseconds_ = 0.0;
    if (previousFrame_ != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        glClientWaitSync(previousFrame_, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNanoseconds);
        lastWaitMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        glDeleteSync(previousFrame_);
    }
    previousFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace engine::gl
