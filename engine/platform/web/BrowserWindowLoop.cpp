// The browser's frame loop: the page's requestAnimationFrame calls one frame at a time, each as
// long as the time since the one before. A page cannot block, so RunWindowed hands the loop to
// the browser and does not return to its caller (emscripten unwinds the stack, leaving heap
// objects alive); the frames go on until the window asks to quit or maxFrames have run.

#include "engine/platform/WindowLoop.h"

#include <emscripten/emscripten.h>

#include <algorithm>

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

void RunOneFrame() {
    const double now = emscripten_get_now();
    const int target = Time::TargetFrameRate();
    double frameSeconds = target > 0 ? 1.0 / target : 1.0 / 60.0;
    if (loop.frames > 0) frameSeconds = (now - loop.lastFrameMilliseconds) / 1000.0;
    loop.lastFrameMilliseconds = now;
    loop.engine->RunFrame(std::clamp(frameSeconds, 0.0, kMaxRealFrameSeconds));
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
