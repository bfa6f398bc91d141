#pragma once
// The game's window: a GL context (OpenGL ES 3 on the desktop, WebGL 2 in the browser), the
// primary pointer from the mouse and the first finger, desktop keys, gamepads, focus and quit. Added to the
// Engine as a subsystem: PollInput takes the events, EndFrame presents the frame and, on the
// desktop, holds the frame rate at Time::TargetFrameRate() when vsync does not already.
//
//   std::string error;
//   Window* window = Window::Install(engine, WindowSettings{}, &error);   // 540 x 960 portrait
//   if (!window) { Log::Error(error); return 1; }
//   engine.AddSubsystem(std::make_unique<GlRenderer>(*window));           // engine/render/gl
//   RunWindowed(engine, *window);                                          // WindowLoop.h
//
// Two back ends, chosen at build time: SDL2 (Window.cpp; SdlWindowSurface.h reaches its SDL
// window) and the page's canvas on emscripten's html5 events (web/BrowserWindow.cpp), where the
// canvas follows the page's size and the device pixel ratio, a touch is a finger, and a hidden
// or blurred page counts as focus lost.
//
// Input, as engine/core/Input.h sees it: pixel positions in the drawable (the GL surface),
// origin at the bottom-left, y up; the pointer, steering-key and pause rules are WindowInput's
// (WindowInput.h). SDL's mouse events made from touches are ignored, so a touch counts once.
// Escape is KeyboardInput's back signal; typed text, Backspace and Return go to KeyboardInput
// while its text input is active (the desktop's SDL text input and the phone's on-screen
// keyboard follow it). Gamepads (engine/core/Gamepad.h) are read in the same poll: SDL's game
// controllers (SdlGamepads.h), plugged in and out at any time, and the page's Gamepad API
// (web/BrowserGamepads.h).
//
// The window's and context's lifetime is shared with the renderer (Surface), so the subsystems
// may be destroyed in any order.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/WindowInput.h"

namespace engine {

struct WindowSettings {
    std::string title = "Swerve";
    int widthPixels = 540;     // any size and aspect; portrait by default
    int heightPixels = 960;
    bool fullScreen = false;   // full-screen at the desktop's resolution
    bool vsync = true;         // ask for a swap interval of 1 (not every driver gives one)
    bool limitFrameRate = true;  // sleep up to Time::TargetFrameRate() when vsync does not pace
};

// The window or canvas and its GL context, destroyed when the last holder lets go.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual void MakeCurrent() const = 0;
};

class Window : public EngineSubsystem {
public:
    // Opens the window and its GL context and adds it to the engine, with a KeyboardInput when
    // the engine has none. nullptr (and *error says why and what to try) when SDL has no video
    // driver or no GL context can be made, or when no display answers: then *error starts
    // "no display: ". SDL's offscreen and dummy drivers are used only when SDL_VIDEODRIVER asks.
    static Window* Install(Engine& engine, const WindowSettings& settings, std::string* error = nullptr);
    static Window* Find();  // the current engine's, or nullptr

    ~Window() override;

    void PollInput() override;
    void EndFrame() override;  // present, then the frame limiter

    // --- state
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool Paused() const { return input_.Paused(); }  // time scale held at 0, audio held
    int DrawableWidth() const { return drawableWidth_; }    // pixels of the GL surface
    int DrawableHeight() const { return drawableHeight_; }
    std::uint64_t FramesPresented() const { return framesPresented_; }

    // --- window control
    // Full screen at the desktop's resolution; where no window manager grants it (a bare X
    // server), the window is sized to the screen instead, and the drawable always reads the
    // size the window really has.
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen_; }
    void SetSize(int widthPixels, int heightPixels);  // of the window (points on high-DPI screens)
    void SetVsync(bool vsync);
    void SetFrameLimiterEnabled(bool enabled) { limitFrameRate_ = enabled; }
    bool VsyncPacesFrames() const;  // vsync is on and the display's rate is the target or below

    // --- the GL context
    const std::shared_ptr<WindowSurface>& Surface() const { return surface_; }
    const std::string& GlVersion() const { return glVersion_; }    // e.g. "OpenGL ES 3.2 Mesa 22.3.6"
    const std::string& GlRenderer() const { return glRenderer_; }  // e.g. "llvmpipe (LLVM 15...)"
    bool IsGlEs() const { return isGlEs_; }

private:
    struct Backend;  // the SDL window's or the page's own state and event handling
    Window(Engine& engine, std::unique_ptr<Backend> backend, std::shared_ptr<WindowSurface> surface,
           const WindowSettings& settings);

    // Adds a new window to the engine, with a KeyboardInput after it when the engine has none
    // (so the keys it feeds in a poll count in the same frame). Both back ends' Install end so.
    static Window* Adopt(Engine& engine, std::unique_ptr<Window> window);
    void UpdateDrawableSize();
    void FillTheScreenWhereNoWindowManagerDoes();  // the desktop's, on X without a window manager
    void WaitForFrameSlot();

    Engine& engine_;
    std::unique_ptr<Backend> backend_;
    std::shared_ptr<WindowSurface> surface_;
    WindowInput input_;
    std::string glVersion_;
    std::string glRenderer_;
    bool isGlEs_ = true;

    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    bool fullScreen_ = false;
    bool vsync_ = true;
    bool limitFrameRate_ = true;

    bool quitRequested_ = false;
    std::uint64_t framesPresented_ = 0;
};

}  // namespace engine
