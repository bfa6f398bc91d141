#pragma once
// The desktop window's SDL side, for code that must speak SDL itself: tests that push SDL
// events at the window, and the screenshot stager.
//
//   SDL_Window* sdl = engine::SdlWindowHandle(*window);
//   event.window.windowID = SDL_GetWindowID(sdl);

#include "engine/platform/Window.h"

struct SDL_Window;

namespace engine {

// The SDL window and its GL context.
class SdlWindowSurface final : public WindowSurface {
public:
    SdlWindowSurface(SDL_Window* window, void* glContext) : window_(window), glContext_(glContext) {}
    ~SdlWindowSurface() override;
    SdlWindowSurface(const SdlWindowSurface&) = delete;
    SdlWindowSurface& operator=(const SdlWindowSurface&) = delete;

    SDL_Window* Handle() const { return window_; }
    void MakeCurrent() const override;

private:
    SDL_Window* window_;
    void* glContext_;
};

SDL_Window* SdlWindowHandle(const Window& window);  // the desktop build's window

}  // namespace engine
