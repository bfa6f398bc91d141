#include "engine/platform/WindowLoop.h"

#include <algorithm>
#include <chrono>

namespace engine {

std::uint64_t RunWindowed(Engine& engine, Window& window, std::int64_t maxFrames) {
    using Clock = std::chrono::steady_clock;
    std::uint64_t frames = 0;
    // The first frame is as long as a frame at the target rate: there is no previous one.
    const int target = Time::TargetFrameRate();
    double frameSeconds = target > 0 ? 1.0 / target : 1.0 / 60.0;
    auto frameStart = Clock::now();
    while (!window.QuitRequested() && (maxFrames < 0 || static_cast<std::int64_t>(frames) < maxFrames)) {
        engine.RunFrame(std::min(frameSeconds, kMaxRealFrameSeconds));
        ++frames;
        const auto now = Clock::now();
        frameSeconds = std::chrono::duration<double>(now - frameStart).count();
        frameStart = now;
    }
    return frames;
}

}  // namespace engine
