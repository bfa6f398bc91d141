// The smallest on-screen program: an SDL window with an OpenGL ES 3 context, a clear and a
// swap, then exit. The game's start-up time and memory are measured against it in the same run
// (GameOnScreenBench.cpp), so the ratios compare like with like: the same SDL, GL driver,
// window size, context attributes and swap interval as the game's window.
//
//   swerve-bare-gl [--frames N]   N presented frames (default 1), then exit 0
//
// It prints the same lines as the game under SWERVE_REPORT_FIGURES: "first frame presented at
// monotonic <ns>" after the first swap and "peak resident memory <KiB> KiB" at exit.

#include <SDL.h>
#include <SDL_opengles2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr int kWidthPixels = 540;   // the game's default window
constexpr int kHeightPixels = 960;
constexpr int kMostFrames = 100000;

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    return 0;
}

int FramesAsked(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            const long frames = std::strtol(argv[i + 1], nullptr, 10);
            return frames < 1 ? 1 : frames > kMostFrames ? kMostFrames : static_cast<int>(frames);
        }
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = FramesAsked(argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "swerve-bare-gl: SDL video did not start: %s\n", SDL_GetError());
        return 1;
    }
    // As Window.cpp asks for the game's context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("swerve-bare-gl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidthPixels,
                                          kHeightPixels, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "swerve-bare-gl: no GL ES 3 context: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);  // the benchmarks run the game without vsync
    const bool report = std::getenv("SWERVE_REPORT_FIGURES") != nullptr;
    for (int frame = 0; frame < frames; ++frame) {
        for (SDL_Event event; SDL_PollEvent(&event) != 0;) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (frame == 0 && report) {
            std::printf("swerve-bare-gl: first frame presented at monotonic %lld\n", MonotonicNanoseconds());
            std::fflush(stdout);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (report) std::printf("swerve-bare-gl: peak resident memory %lld KiB\n", PeakResidentKiB());
    return 0;
}
