#pragma once
// Input events pushed onto SDL's queue as the window system would send them to one window, for
// tests that drive a real window (the window's poll reads them in the next frame).
//
//   sdltest::PushKey(windowId, true, SDLK_ESCAPE);
//   sdltest::PushMouseButton(windowId, true, x, yFromTheTop);   // SDL's pixels: y from the top

#include <SDL.h>

namespace sdltest {

inline void PushMouseButton(Uint32 windowId, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.which = which;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

inline void PushKey(Uint32 windowId, bool down, SDL_Keycode key) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

inline void PushWindowEvent(Uint32 windowId, SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = id;
    SDL_PushEvent(&event);
}

}  // namespace sdltest
