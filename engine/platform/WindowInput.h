#pragma once
// What both window back ends (SDL on the desktop, the page on html5 in the browser) share: the
// primary pointer made from the mouse and the first finger, the steering keys, the back and text
// keys, the gamepads, and pausing while the game is out of sight. A back end translates its own
// events into these calls during its input poll and then calls FeedGamepads and FeedPointer;
// positions are pixels of the drawable, origin bottom-left, y up.
//
//   input.BeginPoll();
//   input.MouseDown(pixels); ... input.Key(WindowKey::Left, true, false, keyboard); ...
//   input.FeedGamepads(pads, keyboard);
//   input.FeedPointer(drawableWidth, drawableHeight);
//
// The rules: the mouse's left button and the first finger down are the primary pointer (one at a
// time: a finger while the mouse is down, or a second finger, is ignored). A press and release
// that both arrive within one poll still read as one frame held. While Left / A or Right / D is
// down and no real pointer is, the pointer reads as held at 25% or 75% of the width, mid-height,
// exactly like a finger on that half; when both are down the one pressed last wins. A / D do not
// steer while a text field has focus. Gamepads steer the game through engine/core/Gamepad.h,
// not the pointer (on menus a pad's d-pad moves the UI's focus instead, engine/ui/GamepadFocus.h);
// their B button is also the back signal, as Escape is. Losing focus, being hidden or sent to the
// background sets the time scale to 0, lets go of the pointer, keys and pad buttons (a pad still
// reads as attached, and a button held on return counts once let go and pressed again), and
// marks the engine's application paused (audio holds its output); coming back restores the time
// scale it had and clears the mark.

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Gamepad.h"
#include "engine/core/Math.h"

namespace engine {

class KeyboardInput;

enum class WindowKey {
    Left,       // the arrow
    Right,
    LetterA,    // steers left unless typing
    LetterD,    // steers right unless typing
    Back,       // Escape, a phone's back button
    Backspace,  // erases while typing; repeats count
    Submit,     // Return, Enter
};

class WindowInput {
public:
    explicit WindowInput(Engine& engine) : engine_(engine) {}

    void BeginPoll() { pressedDuringPoll_ = false; }

    void MouseDown(Vector2 pixels);
    void MouseUp(Vector2 pixels);
    void MouseMove(Vector2 pixels);
    void FingerDown(std::int64_t fingerId, Vector2 pixels);
    void FingerMove(std::int64_t fingerId, Vector2 pixels);
    void FingerUp(std::int64_t fingerId, Vector2 pixels);
    void Wheel(float notches);  // positive: away from the player (scrolls content up)
    // `repeat`: the system's auto-repeat of a held key; `keyboard` may be null.
    void Key(WindowKey key, bool down, bool repeat, KeyboardInput* keyboard);

    // Each source of pause separately; the game is paused while any is set.
    void SetFocusLost(bool lost) { SetPauseFlag(focusLost_, lost); }
    void SetMinimized(bool minimized) { SetPauseFlag(minimized_, minimized); }
    void SetBackgrounded(bool backgrounded) { SetPauseFlag(backgrounded_, backgrounded); }
    bool Paused() const { return focusLost_ || minimized_ || backgrounded_; }

    // Hands this poll's gamepads (combined by the back end) to the engine; `keyboard` may be null.
    void FeedGamepads(GamepadSnapshot pads, KeyboardInput* keyboard);
    // Hands this poll's pointer to the engine.
    void FeedPointer(int drawableWidth, int drawableHeight);

private:
    void SetPauseFlag(bool& flag, bool value);

    Engine& engine_;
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
    std::uint32_t heldAcrossPause_ = 0;  // pad buttons that must be let go before they count

    bool focusLost_ = false;
    bool minimized_ = false;
    bool backgrounded_ = false;
    float timeScaleBeforePause_ = 1.0f;
};

}  // namespace engine
