#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyboardInput.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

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

struct Opened {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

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
        failure = SDL_GetError();
        SDL_DestroyWindow(opened.window);
        opened.window = nullptr;
    }
    return opened;
}

// GL strings without linking GL here: the window library only needs SDL.
std::string GlString(unsigned int name) {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(name) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
constexpr unsigned int kGlRenderer = 0x1F01;
constexpr unsigned int kGlVersion = 0x1F02;

}  // namespace

// --- the surface ---------------------------------------------------------------------------

WindowSurface::~WindowSurface() {
    if (glContext_ != nullptr) SDL_GL_DeleteContext(glContext_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowSurface::MakeCurrent() const { SDL_GL_MakeCurrent(window_, glContext_); }

// --- opening -------------------------------------------------------------------------------

Window* Window::Install(Engine& engine, const WindowSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) -> Window* {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("window: SDL could not start video (") + SDL_GetError() +
                    "); run under a display, xvfb-run -a, or with SDL_VIDEODRIVER=offscreen");
    }
    std::string esFailure;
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
    auto surface = std::make_shared<WindowSurface>(opened.window, opened.context);
    auto window = std::unique_ptr<Window>(new Window(engine, std::move(surface), settings));
    window->isGlEs_ = isGlEs;
    Window& added = engine.AddSubsystem(std::move(window));
    // Added after the window, so that the keys it feeds in a poll count in the same frame.
    if (engine.GetSubsystem<KeyboardInput>() == nullptr) engine.AddSubsystem(std::make_unique<KeyboardInput>());
    return &added;
}

Window* Window::Find() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Window>() : nullptr; }

Window::Window(Engine& engine, std::shared_ptr<WindowSurface> surface, const WindowSettings& settings)
    : engine_(engine),
      surface_(std::move(surface)),
      fullScreen_(settings.fullScreen),
      limitFrameRate_(settings.limitFrameRate) {
    windowId_ = SDL_GetWindowID(surface_->Handle());
    surface_->MakeCurrent();
    glVersion_ = GlString(kGlVersion);
    glRenderer_ = GlString(kGlRenderer);
    SetVsync(settings.vsync);
    // SDL starts desktop text input on by default; it follows KeyboardInput from here on.
    SDL_StopTextInput();
    sdlTextInputActive_ = false;
    UpdateDrawableSize();
    Log::Info("window: " + std::to_string(drawableWidth_) + " x " + std::to_string(drawableHeight_) + ", " +
              glVersion_ + ", " + glRenderer_);
}

Window::~Window() {
    if (sdlTextInputActive_) SDL_StopTextInput();
}

// --- window control ------------------------------------------------------------------------

void Window::SetFullScreen(bool fullScreen) {
    if (SDL_SetWindowFullscreen(surface_->Handle(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullScreen_ = fullScreen;
    } else {
        Log::Warning(std::string("window: full-screen switch refused: ") + SDL_GetError());
    }
    UpdateDrawableSize();
}

void Window::SetSize(int widthPixels, int heightPixels) {
    SDL_SetWindowSize(surface_->Handle(), std::max(1, widthPixels), std::max(1, heightPixels));
    UpdateDrawableSize();
}

void Window::SetVsync(bool vsync) {
    vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(surface_->Handle());
    displayRefreshHz_ = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) ? mode.refresh_rate : 0;
}

bool Window::VsyncPacesFrames() const {
    // The offscreen driver accepts a swap interval but has no display to wait for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!vsync_ || displayRefreshHz_ <= 0 || (driver != nullptr && SDL_strcmp(driver, "offscreen") == 0)) return false;
    return displayRefreshHz_ <= Time::TargetFrameRate() + 1;
}

void Window::UpdateDrawableSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(surface_->Handle(), &width, &height);
    if (width <= 0 || height <= 0) SDL_GetWindowSize(surface_->Handle(), &width, &height);
    drawableWidth_ = std::max(1, width);
    drawableHeight_ = std::max(1, height);
    engine_.SetScreenSize(drawableWidth_, drawableHeight_);
}

// --- input ---------------------------------------------------------------------------------

void Window::PollInput() {
    KeyboardInput* keyboard = engine_.GetSubsystem<KeyboardInput>();
    SyncTextInput(keyboard);
    pressedDuringPoll_ = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event, keyboard);
    FeedPointer();
    if (keyboard != nullptr) keyboard->Latch();
}

void Window::SyncTextInput(const KeyboardInput* keyboard) {
    const bool wanted = keyboard != nullptr && keyboard->IsTextInputActive();
    if (wanted == sdlTextInputActive_) return;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    sdlTextInputActive_ = wanted;
}

Vector2 Window::MouseToPixels(int x, int y) const {
    // Mouse events are in window coordinates, which are points on a high-DPI screen.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(surface_->Handle(), &windowWidth, &windowHeight);
    const float scaleX = static_cast<float>(drawableWidth_) / static_cast<float>(std::max(1, windowWidth));
    const float scaleY = static_cast<float>(drawableHeight_) / static_cast<float>(std::max(1, windowHeight));
    const float px = std::clamp(static_cast<float>(x) * scaleX, 0.0f, static_cast<float>(drawableWidth_ - 1));
    const float pyDown = std::clamp(static_cast<float>(y) * scaleY, 0.0f, static_cast<float>(drawableHeight_ - 1));
    return {px, static_cast<float>(drawableHeight_ - 1) - pyDown};
}

Vector2 Window::FingerToPixels(float x, float y) const {
    // Fingers come normalised to the window, 0..1 from the top-left.
    const float px = std::clamp(x, 0.0f, 1.0f) * static_cast<float>(drawableWidth_ - 1);
    const float pyDown = std::clamp(y, 0.0f, 1.0f) * static_cast<float>(drawableHeight_ - 1);
    return {px, static_cast<float>(drawableHeight_ - 1) - pyDown};
}

void Window::HandleEvent(const SDL_Event& event, KeyboardInput* keyboard) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quitRequested_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: {
            const bool wasPaused = Paused();
            backgrounded_ = true;
            UpdatePause(wasPaused);
            break;
        }
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            const bool wasPaused = Paused();
            backgrounded_ = false;
            UpdatePause(wasPaused);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId_) HandleWindowEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (Paused()) break;
            mouseDown_ = true;
            realPositionPixels_ = MouseToPixels(event.button.x, event.button.y);
            if (!fingerDown_) {
                pressedDuringPoll_ = true;
                pressPositionPixels_ = realPositionPixels_;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = false;
            if (!fingerDown_) realPositionPixels_ = MouseToPixels(event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            realPositionPixels_ = MouseToPixels(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID || Paused()) break;
            const float notches = event.wheel.preciseY;
            engine_.AddPointerWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            break;
        }
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_ || Paused()) break;  // only the first finger is the pointer
            fingerDown_ = true;
            primaryFingerId_ = event.tfinger.fingerId;
            realPositionPixels_ = FingerToPixels(event.tfinger.x, event.tfinger.y);
            pressedDuringPoll_ = true;
            pressPositionPixels_ = realPositionPixels_;
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && event.tfinger.fingerId == primaryFingerId_) {
                realPositionPixels_ = FingerToPixels(event.tfinger.x, event.tfinger.y);
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == primaryFingerId_) {
                fingerDown_ = false;
                realPositionPixels_ = FingerToPixels(event.tfinger.x, event.tfinger.y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event, event.type == SDL_KEYDOWN, keyboard);
            break;
        case SDL_TEXTINPUT:
            if (keyboard != nullptr) keyboard->TypeText(event.text.text);
            break;
        default:
            break;
    }
}

void Window::HandleWindowEvent(const SDL_Event& event) {
    const bool wasPaused = Paused();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateDrawableSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focusLost_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusLost_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        default:
            break;
    }
    UpdatePause(wasPaused);
}

void Window::UpdatePause(bool wasPaused) {
    const bool paused = Paused();
    if (paused == wasPaused) return;
    if (paused) {
        timeScaleBeforePause_ = Time::TimeScale();
        Time::SetTimeScale(0.0f);
        // The releases may never arrive once focus is gone: let go now rather than steer on.
        mouseDown_ = false;
        fingerDown_ = false;
        leftArrow_ = leftLetter_ = rightArrow_ = rightLetter_ = false;
    } else {
        Time::SetTimeScale(timeScaleBeforePause_);
    }
    engine_.SetApplicationPaused(paused);  // audio holds its output meanwhile
}

void Window::HandleKey(const SDL_Event& event, bool down, KeyboardInput* keyboard) {
    const SDL_Keycode key = event.key.keysym.sym;
    const bool typing = keyboard != nullptr && keyboard->IsTextInputActive();
    if (down && Paused()) return;
    switch (key) {
        case SDLK_LEFT:
            leftArrow_ = down;
            if (down) lastSteerRight_ = false;
            break;
        case SDLK_RIGHT:
            rightArrow_ = down;
            if (down) lastSteerRight_ = true;
            break;
        case SDLK_a:
            // While typing a name the letters are text, not steering; a release always counts.
            if (down && typing) break;
            leftLetter_ = down;
            if (down) lastSteerRight_ = false;
            break;
        case SDLK_d:
            if (down && typing) break;
            rightLetter_ = down;
            if (down) lastSteerRight_ = true;
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (down && event.key.repeat == 0 && keyboard != nullptr) keyboard->PressBack();
            break;
        case SDLK_BACKSPACE:
            if (down && keyboard != nullptr) keyboard->PressBackspace();  // repeats erase on
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (down && event.key.repeat == 0 && keyboard != nullptr) keyboard->PressSubmit();
            break;
        default:
            break;
    }
}

void Window::FeedPointer() {
    const bool realDown = mouseDown_ || fingerDown_;
    const bool left = leftArrow_ || leftLetter_;
    const bool right = rightArrow_ || rightLetter_;
    if (realDown) {
        lastFedPositionPixels_ = realPositionPixels_;
        engine_.SetPointer(true, realPositionPixels_);
    } else if (pressedDuringPoll_) {
        // Pressed and let go between two frames: held for this frame, released on the next.
        lastFedPositionPixels_ = pressPositionPixels_;
        engine_.SetPointer(true, pressPositionPixels_);
    } else if (left || right) {
        const bool steerRight = left && right ? lastSteerRight_ : right;
        const Vector2 held{static_cast<float>(drawableWidth_) * (steerRight ? 0.75f : 0.25f),
                           static_cast<float>(drawableHeight_) * 0.5f};
        lastFedPositionPixels_ = held;
        engine_.SetPointer(true, held);
    } else {
        // Up: a release reads where the pointer was held (a key's synthetic point included).
        const bool wasHeld = engine_.Pointer().held;
        if (!wasHeld) lastFedPositionPixels_ = realPositionPixels_;
        engine_.SetPointer(false, lastFedPositionPixels_);
    }
}

// --- presenting ----------------------------------------------------------------------------

void Window::EndFrame() {
    SDL_GL_SwapWindow(surface_->Handle());
    ++framesPresented_;
    WaitForFrameSlot();
}

void Window::WaitForFrameSlot() {
    const int target = Time::TargetFrameRate();
    if (!limitFrameRate_ || target <= 0 || VsyncPacesFrames()) {
        nextFrameDueNanoseconds_ = 0;
        return;
    }
    const std::int64_t period = 1'000'000'000LL / target;
    const std::int64_t now = NowNanoseconds();
    if (nextFrameDueNanoseconds_ == 0 || now - nextFrameDueNanoseconds_ > period) {
        // First frame, or more than a frame behind: start the cadence again from now rather
        // than rushing frames to catch up.
        nextFrameDueNanoseconds_ = now + period;
        return;
    }
    if (now < nextFrameDueNanoseconds_) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nextFrameDueNanoseconds_ - now));
    }
    nextFrameDueNanoseconds_ += period;
}

}  // namespace engine
