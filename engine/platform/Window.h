#pragma once
// The game's window on SDL2: an OpenGL ES 3 context (or whatever GL Mesa or the driver gives),
// the primary pointer from the mouse and the first finger, desktop keys, focus and quit.
// Added to the Engine as a subsystem: PollInput pumps the events, EndFrame presents the frame
// and holds the frame rate at Time::TargetFrameRate() when vsync does not already.
//
//   std::string error;
//   Window* window = Window::Install(engine, WindowSettings{}, &error);   // 540 x 960 portrait
//   if (!window) { Log::Error(error); return 1; }
//   engine.AddSubsystem(std::make_unique<GlRenderer>(*window));           // engine/render/gl
//   RunWindowed(engine, *window);                                          // WindowLoop.h
//
// Input, as engine/core/Input.h sees it: pixel positions in the drawable (the GL surface),
// origin at the bottom-left, y up. The mouse's left button and the first finger down are the
// primary pointer (SDL's mouse events made from touches are ignored, so a touch counts once).
// A press and release that both arrive between two frames still read as one frame held.
// Steering keys: while Left / A or Right / D is down and no real pointer is, the pointer reads
// as held at 25% or 75% of the width, mid-height, exactly like a finger on that half; when
// both are down the one pressed last wins. A / D do not steer while a text field has focus.
// Escape is KeyboardInput's back signal; typed text, Backspace and Return go to KeyboardInput
// while its text input is active (SDL_StartTextInput follows it).
// Losing focus, being minimised or sent to the background sets the time scale to 0, lets go
// of the pointer and keys and marks the engine's application paused (audio pauses its output);
// coming back restores the time scale it had and clears the mark.
//
// The window's and context's lifetime is shared with the renderer (Surface), so the subsystems
// may be destroyed in any order.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class KeyboardInput;

struct WindowSettings {
    std::string title = "Swerve";
    int widthPixels = 540;     // any size and aspect; portrait by default
    int heightPixels = 960;
    bool fullScreen = false;   // full-screen at the desktop's resolution
    bool vsync = true;         // ask for a swap interval of 1 (not every driver gives one)
    bool limitFrameRate = true;  // sleep up to Time::TargetFrameRate() when vsync does not pace
};

// The SDL window and its GL context, destroyed when the last holder lets go.
class WindowSurface {
public:
    WindowSurface(SDL_Window* window, void* glContext) : window_(window), glContext_(glContext) {}
    ~WindowSurface();
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    SDL_Window* Handle() const { return window_; }
    void MakeCurrent() const;

private:
    SDL_Window* window_;
    void* glContext_;
};

class Window : public EngineSubsystem {
public:
    // Opens the window and its GL context and adds it to the engine, with a KeyboardInput when
    // the engine has none. nullptr (and *error says why and what to try) when SDL has no video
    // driver or no GL context can be made.
    static Window* Install(Engine& engine, const WindowSettings& settings, std::string* error = nullptr);
    static Window* Find();  // the current engine's, or nullptr

    ~Window() override;

    void PollInput() override;
    void EndFrame() override;  // present, then the frame limiter

    // --- state
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool Paused() const { return focusLost_ || minimized_ || backgrounded_; }  // time scale held at 0, audio held
    int DrawableWidth() const { return drawableWidth_; }    // pixels of the GL surface
    int DrawableHeight() const { return drawableHeight_; }
    std::uint64_t FramesPresented() const { return framesPresented_; }

    // --- window control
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
    Window(Engine& engine, std::shared_ptr<WindowSurface> surface, const WindowSettings& settings);

    void HandleEvent(const SDL_Event& event, KeyboardInput* keyboard);
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, bool down, KeyboardInput* keyboard);
    void UpdateDrawableSize();
    void UpdatePause(bool wasPaused);
    void FeedPointer();
    void SyncTextInput(const KeyboardInput* keyboard);
    Vector2 MouseToPixels(int x, int y) const;
    Vector2 FingerToPixels(float x, float y) const;
    void WaitForFrameSlot();

    Engine& engine_;
    std::shared_ptr<WindowSurface> surface_;
    std::uint32_t windowId_ = 0;
    std::string glVersion_;
    std::string glRenderer_;
    bool isGlEs_ = true;

    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    bool fullScreen_ = false;
    bool vsync_ = true;
    bool limitFrameRate_ = true;
    int displayRefreshHz_ = 0;

    // Primary pointer sources.
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    std::int64_t primaryFingerId_ = 0;
    bool pressedDuringPoll_ = false;  // a press this poll, even if it was let go again
    Vector2 pressPositionPixels_{0.0f};
    Vector2 realPositionPixels_{0.0f};
    Vector2 lastFedPositionPixels_{0.0f};
    // Steering keys held, and which side went down last.
    bool leftArrow_ = false, leftLetter_ = false, rightArrow_ = false, rightLetter_ = false;
    bool lastSteerRight_ = false;

    bool quitRequested_ = false;
    bool focusLost_ = false;
    bool minimized_ = false;
    bool backgrounded_ = false;
    float timeScaleBeforePause_ = 1.0f;
    bool sdlTextInputActive_ = false;

    std::uint64_t framesPresented_ = 0;
    std::int64_t nextFrameDueNanoseconds_ = 0;
};

}  // namespace engine
