// The desktop window on SDL2. Sections: opening | window control | input | presenting.

#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/platform/SdlGamepads.h"
#include "engine/platform/SdlWindowSurface.h"
#include "engine/platform/SdlX11Window.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// A steady clock never jumps when the system time is set, so the frame limiter can compare
// readings. Only differences between them mean anything.
std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// SDL reads these attributes while it creates the window and context, so they must be set before
// both. The reset keeps the ES profile of a failed first attempt from leaking into the attempt
// with the default GL.
void SetContextAttributes(bool openGlEs) {
    SDL_GL_ResetAttributes();
    if (openGlEs) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Filled as a pair: OpenWithContext returns either both handles or neither, so testing the window
// alone is enough.
struct Opened {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// Makes one attempt with one kind of context. On failure the returned window is null and failure
// holds SDL's message; on success failure is left untouched.
Opened OpenWithContext(const WindowSettings& settings, bool openGlEs, std::string& failure) {
    SetContextAttributes(openGlEs);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    Opened opened;
    opened.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, settings.widthPixels), std::max(1, settings.heightPixels), flags);
    if (opened.window == nullptr) {
        failure = SDL_GetError();
        return opened;
    }
    opened.context = SDL_GL_CreateContext(opened.window);
    if (opened.context == nullptr) {
        // The message is copied before the window is destroyed, since later SDL calls may replace
        // it. Clearing the window then tells the caller that the whole attempt failed.
        failure = SDL_GetError();
        SDL_DestroyWindow(opened.window);
        opened.window = nullptr;
    }
    return opened;
}

// GL strings without linking GL here: the window library only needs SDL.
std::string GlString(unsigned int name) {
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time and needs a current context, so the constructor makes
    // the context current before calling here. A missing function or a null answer becomes an
    // empty string.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(name) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
constexpr unsigned int kGlRenderer = 0x1F01;
constexpr unsigned int kGlVersion = 0x1F02;

// SDL falls back to a driver without a screen when no display answers, and the window would
// then run unseen until killed; those drivers are taken only when SDL_VIDEODRIVER names them.
bool IsScreenlessDriverNotAskedFor(const char* driver) {
    if (driver == nullptr || (SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the hint, else the environment variable
    // The hint may be a comma-separated list, so the driver's name is searched for inside it: with
    // "x11,offscreen" asked for, landing on "offscreen" is accepted, while with no hint at all it
    // is refused.
    return asked == nullptr || SDL_strstr(asked, driver) == nullptr;
}

// Builds the reason from the environment. With DISPLAY=:5 and no WAYLAND_DISPLAY it reads
// "DISPLAY=:5 names no X server that answers"; with both set, the two parts are joined by " and ".
// A variable set to an empty string counts as unset.
std::string NoDisplayMessage() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::string why;
    if (x11 != nullptr && *x11 != '\0') why = std::string("DISPLAY=") + x11 + " names no X server that answers";
    if (wayland != nullptr && *wayland != '\0') {
        why += (why.empty() ? "" : " and ") + std::string("WAYLAND_DISPLAY=") + wayland + " names no Wayland server";
    }
    if (why.empty()) why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "no display: " + why +
           "; run where a display is (over ssh: ssh -X, or unset a stale DISPLAY), under a virtual one with "
           "xvfb-run -a, or with SDL_VIDEODRIVER=offscreen to draw where no one sees";
}

}  // namespace

// The SDL side of the window: its id, SDL's text input, the gamepads, and SDL's events turned
// into WindowInput's calls.
struct Window::Backend {
    // Borrowed: SdlWindowSurface destroys the window, not the back end.
    SDL_Window* sdlWindow = nullptr;
    SdlGamepads gamepads;
    std::uint32_t windowId = 0;
    // Mirrors what SDL was last told, so that text input is started or stopped only on a change.
    bool sdlTextInputActive = false;
    // 0 when the rate is unknown; vsync is then not trusted to pace the frames.
    int displayRefreshHz = 0;
    // 0 means that no cadence is running and the next limited frame starts one.
    std::int64_t nextFrameDueNanoseconds = 0;  // of the frame limiter
    bool screenFilledByHand = false;  // full screen as a window the screen's size (no window manager)
    int windowedWidth = 0;            // the size to go back to from that
    int windowedHeight = 0;

    void HandleEvent(Window& window, const SDL_Event& event, KeyboardInput* keyboard);
    void HandleWindowEvent(Window& window, const SDL_Event& event);
    void SyncTextInput(const KeyboardInput* keyboard);
    Vector2 MouseToPixels(const Window& window, int x, int y) const;
    static Vector2 FingerToPixels(const Window& window, float x, float y);
};

// --- the surface ---------------------------------------------------------------------------

SdlWindowSurface::~SdlWindowSurface() {
    // The context goes before the window it was made for, and video goes last because both belong
    // to it. This quit balances the SDL_InitSubSystem in Window::Install.
    if (glContext_ != nullptr) SDL_GL_DeleteContext(glContext_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindowSurface::MakeCurrent() const { SDL_GL_MakeCurrent(window_, glContext_); }

SDL_Window* SdlWindowHandle(const Window& window) {
    // The unchecked cast holds because Install in this back end gives the window an
    // SdlWindowSurface.
    return static_cast<const SdlWindowSurface&>(*window.Surface()).Handle();
}

// --- opening -------------------------------------------------------------------------------

Window* Window::Install(Engine& engine, const WindowSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) -> Window* {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    // SDL counts subsystem starts, so each failure after this one succeeds must quit video once.
    // When opening succeeds, that duty passes to the surface's destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("window: SDL could not start video (") + SDL_GetError() +
                    "); run under a display, xvfb-run -a, or with SDL_VIDEODRIVER=offscreen");
    }
    if (IsScreenlessDriverNotAskedFor(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(NoDisplayMessage());
    }
    std::string esFailure;
    // ES 3.0 is tried first. Its failure text is kept, because it goes into the warning or, if the
    // second attempt fails too, into the final error beside that attempt's own reason.
    Opened opened = OpenWithContext(settings, true, esFailure);
    bool isGlEs = true;
    if (opened.window == nullptr) {
        // No OpenGL ES 3 context: take the driver's default GL; the renderer's shaders use the
        // ES 3 dialect, which desktop Mesa and most drivers accept.
        std::string defaultFailure;
        opened = OpenWithContext(settings, false, defaultFailure);
        isGlEs = false;
        if (opened.window == nullptr) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return fail("window: no GL context could be created (OpenGL ES 3.0: " + esFailure +
                        "; default GL: " + defaultFailure + ") with video driver " +
                        (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
                        "; install Mesa (libgl1-mesa-dri) or use SDL_VIDEODRIVER=offscreen");
        }
        Log::Warning("window: OpenGL ES 3.0 unavailable (" + esFailure + "), using the default GL context");
    }
    auto backend = std::make_unique<Backend>();
    backend->sdlWindow = opened.window;
    backend->windowId = SDL_GetWindowID(opened.window);
    // From here the surface owns the window and the context; a renderer that shares it can keep
    // both alive after the Window is gone.
    auto surface = std::make_shared<SdlWindowSurface>(opened.window, opened.context);
    auto window = std::unique_ptr<Window>(new Window(engine, std::move(backend), std::move(surface), settings));
    window->isGlEs_ = isGlEs;
    return Adopt(engine, std::move(window));
}

Window::Window(Engine& engine, std::unique_ptr<Backend> backend, std::shared_ptr<WindowSurface> surface,
               const WindowSettings& settings)
    : engine_(engine),
      backend_(std::move(backend)),
      surface_(std::move(surface)),
      input_(engine),
      fullScreen_(settings.fullScreen),
      limitFrameRate_(settings.limitFrameRate) {
    // Reading the GL strings and setting the swap interval both act on the current context, so
    // this must come first.
    surface_->MakeCurrent();
    glVersion_ = GlString(kGlVersion);
    glRenderer_ = GlString(kGlRenderer);
    SetVsync(settings.vsync);
    // SDL starts desktop text input on by default; it follows KeyboardInput from here on.
    SDL_StopTextInput();
    backend_->sdlTextInputActive = false;
    // Done before the size is read, so that the engine is given the pixels the window really ends
    // up with. A failure in there also clears fullScreen_.
    if (fullScreen_) FillTheScreenWhereNoWindowManagerDoes();
    UpdateDrawableSize();
    Log::Info("window: " + std::to_string(drawableWidth_) + " x " + std::to_string(drawableHeight_) + ", " +
              glVersion_ + ", " + glRenderer_);
}

Window::~Window() {
    // Only the text input is undone here; the SDL window itself lives until the last holder of the
    // surface lets go.
    if (backend_->sdlTextInputActive) SDL_StopTextInput();
}

// --- window control ------------------------------------------------------------------------

void Window::SetFullScreen(bool fullScreen) {
    // A hand-filled window is undone first whichever way the switch goes. Asking for full screen
    // again therefore returns to the windowed size and then goes through the normal request and
    // the check below once more.
    if (backend_->screenFilledByHand) {
        // Full screen was a plain window the screen's size: leaving it is going back to the old size.
        backend_->screenFilledByHand = false;
        SDL_SetWindowSize(backend_->sdlWindow, backend_->windowedWidth, backend_->windowedHeight);
        SDL_SetWindowPosition(backend_->sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // fullScreen_ changes only when SDL accepts, so a refused switch leaves it describing the old
    // mode. Even an accepted one may be taken back by the check that follows.
    if (SDL_SetWindowFullscreen(backend_->sdlWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullScreen_ = fullScreen;
    } else {
        Log::Warning(std::string("window: full-screen switch refused: ") + SDL_GetError());
    }
    if (fullScreen_) FillTheScreenWhereNoWindowManagerDoes();
    UpdateDrawableSize();
}

void Window::FillTheScreenWhereNoWindowManagerDoes() {
    // SDL takes the screen's size as the window's the moment it asks for full screen; on an X
    // server with no window manager nobody grants the request, the window keeps its old size,
    // and the game would lay out for pixels it does not have. There the window is sized to the
    // screen by hand, and SDL's size is made to agree with the server's either way.
    SDL_Window* sdlWindow = backend_->sdlWindow;
    // These facts come from the X server, while SDL_GetWindowSize gives SDL's own idea of the
    // size. A difference between the two shows that the request was not granted.
    const X11WindowFacts before = QueryX11Window(sdlWindow);
    if (!before.isX11 || before.hasWindowManager) return;  // a manager's answer comes as a resize event
    int sdlWidth = 0;
    int sdlHeight = 0;
    SDL_GetWindowSize(sdlWindow, &sdlWidth, &sdlHeight);
    if (before.widthPixels == sdlWidth && before.heightPixels == sdlHeight) return;
    SDL_DisplayMode screen;
    const int display = SDL_GetWindowDisplayIndex(sdlWindow);
    // screen is filled in only when this is true; the && in the later comparison keeps it from
    // being read otherwise.
    const bool knowsScreen = display >= 0 && SDL_GetDesktopDisplayMode(display, &screen) == 0;
    SDL_SetWindowFullscreen(sdlWindow, 0);  // back to the size the server really has
    // Remembered so that SetFullScreen can restore it. It has to be read after leaving SDL's full
    // screen, since before that SDL reports the screen's size.
    SDL_GetWindowSize(sdlWindow, &backend_->windowedWidth, &backend_->windowedHeight);
    if (knowsScreen) {
        SDL_SetWindowPosition(sdlWindow, 0, 0);
        SDL_SetWindowSize(sdlWindow, screen.w, screen.h);
    }
    const X11WindowFacts after = QueryX11Window(sdlWindow);
    // Success is judged by the server's answer, not by the request. For a 540 x 960 window on a
    // 1920 x 1080 screen, SDL first claims 1920 x 1080 while the server says 540 x 960; after the
    // resize the server must say 1920 x 1080 too.
    backend_->screenFilledByHand = knowsScreen && after.widthPixels == screen.w && after.heightPixels == screen.h;
    if (backend_->screenFilledByHand) {
        Log::Info("window: no window manager grants full screen here, so the window is sized to the screen (" +
                  std::to_string(screen.w) + " x " + std::to_string(screen.h) + ")");
    } else {
        // The window is back at its windowed size, so FullScreen() must not claim otherwise.
        fullScreen_ = false;
        Log::Warning("window: no window manager grants full screen here and the window could not be sized to the "
                     "screen; it stays at " + std::to_string(after.widthPixels) + " x " + std::to_string(after.heightPixels));
    }
}

void Window::SetSize(int widthPixels, int heightPixels) {
    // Sizes below 1 are raised to 1. The drawable is read back afterwards instead of being assumed
    // equal, as it can have more pixels than the window has points.
    SDL_SetWindowSize(backend_->sdlWindow, std::max(1, widthPixels), std::max(1, heightPixels));
    UpdateDrawableSize();
}

void Window::SetVsync(bool vsync) {
    // vsync_ records what the driver granted, not what was asked for: a refused interval leaves it
    // false, and the frame limiter then takes over. When vsync is not wanted, the && skips this
    // call and the next line sets the interval to 0.
    vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(backend_->sdlWindow);
    backend_->displayRefreshHz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) ? mode.refresh_rate : 0;
}

bool Window::VsyncPacesFrames() const {
    // The offscreen driver accepts a swap interval but has no display to wait for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!vsync_ || backend_->displayRefreshHz <= 0 || (driver != nullptr && SDL_strcmp(driver, "offscreen") == 0)) return false;
    // With a target of 60, a 60 Hz display paces the frames by itself, but a 144 Hz one would let
    // them run too fast, so the limiter stays on. The extra 1 lets a display reported at 61 Hz
    // still count as 60.
    return backend_->displayRefreshHz <= Time::TargetFrameRate() + 1;
}

void Window::UpdateDrawableSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(backend_->sdlWindow, &width, &height);
    // Falls back to the window's size when SDL reports no drawable. The minimum of 1 below keeps
    // width - 1 and height - 1 from going negative in the pointer conversions, whose clamps need
    // an upper bound of at least 0.
    if (width <= 0 || height <= 0) SDL_GetWindowSize(backend_->sdlWindow, &width, &height);
    drawableWidth_ = std::max(1, width);
    drawableHeight_ = std::max(1, height);
    engine_.SetScreenSize(drawableWidth_, drawableHeight_);
}

// --- input ---------------------------------------------------------------------------------

void Window::PollInput() {
    KeyboardInput* keyboard = engine_.GetSubsystem<KeyboardInput>();
    // Comes before the events are drained, so that SDL follows any change the game made to text
    // input since the last poll.
    backend_->SyncTextInput(keyboard);
    input_.BeginPoll();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) backend_->HandleEvent(*this, event, keyboard);
    // Gamepads are read after the event loop, so a controller whose arrival was noted in this poll
    // is already known to Read.
    input_.FeedGamepads(backend_->gamepads.Read(), keyboard);
    // Resize events have been handled by now, so the pointer is fed with the current drawable
    // size.
    input_.FeedPointer(drawableWidth_, drawableHeight_);
    // Last, so that the keys and text fed above count in this same frame.
    if (keyboard != nullptr) keyboard->Latch();
}

void Window::Backend::SyncTextInput(const KeyboardInput* keyboard) {
    // Without a KeyboardInput in the engine, text input counts as not wanted.
    const bool wanted = keyboard != nullptr && keyboard->IsTextInputActive();
    if (wanted == sdlTextInputActive) return;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    sdlTextInputActive = wanted;
}

Vector2 Window::Backend::MouseToPixels(const Window& window, int x, int y) const {
    // Mouse events are in window coordinates, which are points on a high-DPI screen.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(sdlWindow, &windowWidth, &windowHeight);
    const int width = window.drawableWidth_;
    const int height = window.drawableHeight_;
    const float scaleX = static_cast<float>(width) / static_cast<float>(std::max(1, windowWidth));
    const float scaleY = static_cast<float>(height) / static_cast<float>(std::max(1, windowHeight));
    // Clamping keeps a drag that leaves the window on its edge pixels. With a 540 x 960 window on
    // a 1080 x 1920 drawable the scale is 2: the point (270, 0) gives px 540 and pyDown 0, which
    // the flip turns into (540, 1919), the top row with y pointing up.
    const float px = std::clamp(static_cast<float>(x) * scaleX, 0.0f, static_cast<float>(width - 1));
    const float pyDown = std::clamp(static_cast<float>(y) * scaleY, 0.0f, static_cast<float>(height - 1));
    return {px, static_cast<float>(height - 1) - pyDown};
}

Vector2 Window::Backend::FingerToPixels(const Window& window, float x, float y) {
    // Fingers come normalised to the window, 0..1 from the top-left.
    const float px = std::clamp(x, 0.0f, 1.0f) * static_cast<float>(window.drawableWidth_ - 1);
    // Scaling by height - 1 makes 1.0 land on the last pixel. In a drawable 960 high, y = 0.25
    // gives 239.75 from the top and so 719.25 from the bottom.
    const float pyDown = std::clamp(y, 0.0f, 1.0f) * static_cast<float>(window.drawableHeight_ - 1);
    return {px, static_cast<float>(window.drawableHeight_ - 1) - pyDown};
}

namespace {

// The keys the window cares about, or false for any other.
bool TranslateKey(SDL_Keycode key, WindowKey& out) {
    // out is written only for a known key; callers must ignore it when the result is false. Keys
    // with the same meaning share a value, such as Return and the keypad's Enter.
    switch (key) {
        case SDLK_LEFT: out = WindowKey::Left; return true;
        case SDLK_RIGHT: out = WindowKey::Right; return true;
        case SDLK_a: out = WindowKey::LetterA; return true;
        case SDLK_d: out = WindowKey::LetterD; return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = WindowKey::Back; return true;
        case SDLK_BACKSPACE: out = WindowKey::Backspace; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = WindowKey::Submit; return true;
        default: return false;
    }
}

}  // namespace

void Window::Backend::HandleEvent(Window& window, const SDL_Event& event, KeyboardInput* keyboard) {
    WindowInput& input = window.input_;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Quitting is only a flag here: the rest of the queue is still handled, and whoever
            // runs the loop reads QuitRequested().
            window.quitRequested_ = true;
            break;
        // SDL announces the change before and after it happens; both events set the same state, so
        // either one is enough.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            input.SetBackgrounded(true);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            input.SetBackgrounded(false);
            break;
        case SDL_WINDOWEVENT:
            // The id check keeps events of another SDL window from resizing or closing this one.
            if (event.window.windowID == windowId) HandleWindowEvent(window, event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as finger events, so the mouse copies SDL makes of them are
            // dropped here and in the mouse cases below; otherwise one tap would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            input.MouseDown(MouseToPixels(window, event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            input.MouseUp(MouseToPixels(window, event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            input.MouseMove(MouseToPixels(window, event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            const float notches = event.wheel.preciseY;
            // With a flipped ("natural") direction SDL reports the opposite sign, so it is
            // negated: -1.5 flipped is passed on as 1.5. preciseY keeps the fractions that smooth
            // wheels and touchpads send.
            input.Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            break;
        }
        case SDL_FINGERDOWN:
            input.FingerDown(event.tfinger.fingerId, FingerToPixels(window, event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            input.FingerMove(event.tfinger.fingerId, FingerToPixels(window, event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            input.FingerUp(event.tfinger.fingerId, FingerToPixels(window, event.tfinger.x, event.tfinger.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            WindowKey key{};
            // The symbol follows the keyboard layout, so LetterA is the key that types "a",
            // wherever it sits.
            if (TranslateKey(event.key.keysym.sym, key)) {
                input.Key(key, event.type == SDL_KEYDOWN, event.key.repeat != 0, keyboard);
            }
            break;
        }
        case SDL_TEXTINPUT:
            // Text comes separately from the key events because one character may take several
            // keys or an input method. SDL sends it as UTF-8.
            if (keyboard != nullptr) keyboard->TypeText(event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_JOYDEVICEADDED:
            // Only a note is taken here; the devices themselves are looked at by Read, after the
            // loop.
            gamepads.NoteDevicesChanged();  // removals show in the pad itself when it is read
            break;
        default:
            break;
    }
}

void Window::Backend::HandleWindowEvent(Window& window, const SDL_Event& event) {
    WindowInput& input = window.input_;
    switch (event.window.event) {
        // One resize can send both events. Reading the size twice does no harm, as
        // UpdateDrawableSize takes it from SDL and not from the event.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            window.UpdateDrawableSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Focus and minimizing are reported separately, so regaining one does not clear the
            // other.
            input.SetFocusLost(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input.SetFocusLost(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            input.SetMinimized(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            input.SetMinimized(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // SDL sends SDL_QUIT only when its last window closes, so a close request for this
            // window is honoured on its own.
            window.quitRequested_ = true;
            break;
        default:
            break;
    }
}

// --- presenting ----------------------------------------------------------------------------

void Window::EndFrame() {
    // The finished frame is shown before any waiting, so the limiter's sleep does not delay it.
    // With vsync on, the swap itself may block.
    SDL_GL_SwapWindow(backend_->sdlWindow);
    ++framesPresented_;
    WaitForFrameSlot();
}

void Window::WaitForFrameSlot() {
    // Read every frame, so a new target takes effect at the next one. A target of 0 or less turns
    // the limiter off and also never reaches the division below.
    const int target = Time::TargetFrameRate();
    if (!limitFrameRate_ || target <= 0 || VsyncPacesFrames()) {
        // Forgets the old schedule, so that a limiter switched on again later starts a new
        // cadence.
        backend_->nextFrameDueNanoseconds = 0;
        return;
    }
    // Whole nanoseconds, rounded down: a target of 60 gives 16,666,666.
    const std::int64_t period = 1'000'000'000LL / target;
    const std::int64_t now = NowNanoseconds();
    if (backend_->nextFrameDueNanoseconds == 0 || now - backend_->nextFrameDueNanoseconds > period) {
        // First frame, or more than a frame behind: start the cadence again from now rather
        // than rushing frames to catch up.
        backend_->nextFrameDueNanoseconds = now + period;
        return;
    }
    if (now < backend_->nextFrameDueNanoseconds) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(backend_->nextFrameDueNanoseconds - now));
    }
    // The next slot is counted from the slot that was due, not from the moment of waking, so late
    // wake-ups do not add up. With a period of 16 ms and a slot due at 100 ms, waking at 101 still
    // makes the next one due at 116, not 117. A frame that is late by no more than a period skips
    // the sleep and keeps this same schedule.
    backend_->nextFrameDueNanoseconds += period;
}

}  // namespace engine
