// The browser's frame loop: the page's requestAnimationFrame calls one frame at a time, each as
// long as the time since the one before. A page cannot block, so RunWindowed hands the loop to
// the browser and does not return to its caller (emscripten unwinds the stack, leaving heap
// objects alive); the frames go on until the window asks to quit or maxFrames have run.
//
// The loop measures what the game itself costs a frame (simulation and GL submission, not the
// browser's compositing): the last kKeptFrameTimes are read by the page's benchmark through
// swerve_frame_milliseconds(i) (0: the latest) and swerve_frame_count(), and the moment the
// first frame was handed over, in the page's performance.now() time, through
// swerve_first_frame_milliseconds().

#include "engine/platform/WindowLoop.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>

#include "engine/core/Time.h"

namespace engine {
namespace {

struct BrowserLoop {
    Engine* engine = nullptr;
    Window* window = nullptr;
    std::int64_t maxFrames = -1;
    std::uint64_t frames = 0;
    double lastFrameMilliseconds = 0.0;
};

BrowserLoop loop;

constexpr std::size_t kKeptFrameTimes = 4096;
std::array<double, kKeptFrameTimes> frameMilliseconds{};
double firstFrameMilliseconds = 0.0;

void RunOneFrame() {
    const double now = emscripten_get_now();
    const int target = Time::TargetFrameRate();
    double frameSeconds = target > 0 ? 1.0 / target : 1.0 / 60.0;
    if (loop.frames > 0) frameSeconds = (now - loop.lastFrameMilliseconds) / 1000.0;
    loop.lastFrameMilliseconds = now;
    loop.engine->RunFrame(std::clamp(frameSeconds, 0.0, kMaxRealFrameSeconds));
    const double end = emscripten_get_now();
    frameMilliseconds[loop.frames % kKeptFrameTimes] = end - now;
    if (loop.frames == 0) firstFrameMilliseconds = end;
    ++loop.frames;
    const bool reachedEnd = loop.maxFrames >= 0 && static_cast<std::int64_t>(loop.frames) >= loop.maxFrames;
    if (loop.window->QuitRequested() || reachedEnd) emscripten_cancel_main_loop();
}

}  // namespace

std::uint64_t RunWindowed(Engine& engine, Window& window, std::int64_t maxFrames) {
    loop = BrowserLoop{&engine, &window, maxFrames, 0, 0.0};
    // 0 frames a second: at the display's rate, through requestAnimationFrame. `true` unwinds
    // this call, so nothing after it runs.
    emscripten_set_main_loop(RunOneFrame, 0, true);
    return loop.frames;
}

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE double swerve_frame_milliseconds(int framesAgo) {
    if (framesAgo < 0 || static_cast<std::uint64_t>(framesAgo) >= std::min<std::uint64_t>(engine::loop.frames, engine::kKeptFrameTimes)) {
        return -1.0;
    }
    return engine::frameMilliseconds[(engine::loop.frames - 1 - static_cast<std::uint64_t>(framesAgo)) % engine::kKeptFrameTimes];
}

EMSCRIPTEN_KEEPALIVE double swerve_frame_count() { return static_cast<double>(engine::loop.frames); }

EMSCRIPTEN_KEEPALIVE double swerve_first_frame_milliseconds() { return engine::firstFrameMilliseconds; }

}
