#pragma once
// What the X server itself says about an SDL window, for what SDL cannot know: whether a window
// manager runs (one must grant a full-screen request), and the window's real size. Kept apart
// from Window.cpp because Xlib's headers define macros (None, Bool, Status) that clash with C++.
//
//   X11WindowFacts facts = QueryX11Window(sdlWindow);
//   if (facts.isX11 && !facts.hasWindowManager) { ... size the window to the screen itself ... }

struct SDL_Window;

namespace engine {

struct X11WindowFacts {
    bool isX11 = false;            // false on any other video driver; the rest is then unset
    bool hasWindowManager = false; // an EWMH window manager announces itself on the root window
    int widthPixels = 0;           // the window's size as the server has it
    int heightPixels = 0;
};

X11WindowFacts QueryX11Window(SDL_Window* window);

}  // namespace engine
