/*
 * Asks the X server for a window's size and for signs of a window manager, leaving the facts at
 * their defaults when the window is not on X11 or its attributes cannot be read.
 */
#include "engine/platform/SdlX11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

X11WindowFacts QueryX11Window(SDL_Window* window) {
    X11WindowFacts facts;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return facts;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return facts;
    facts.isX11 = true;
    facts.widthPixels = attributes.width;
    facts.heightPixels = attributes.height;
    // A running EWMH manager keeps a window id in this root property (only_if_exists: a server
    // where no manager ever ran has no such atom).
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &remaining, &data) == Success) {
            // Success alone proves nothing: a property that is not there also gives Success, with
            // type None and a count of 0.
            facts.hasWindowManager = type == XA_WINDOW && count == 1;
        }
        // Xlib allocates the returned data, and the caller must release it with XFree.
        if (data != nullptr) XFree(data);
    }
#else
    (void)window;
#endif
    return facts;
}

}  // namespace engine
