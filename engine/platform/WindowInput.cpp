#include "engine/platform/WindowInput.h"

#include "engine/core/Time.h"
#include "engine/platform/KeyboardInput.h"

namespace engine {

void WindowInput::MouseDown(Vector2 pixels) {
    if (Paused()) return;
    mouseDown_ = true;
    realPositionPixels_ = pixels;
    if (!fingerDown_) {
        pressedDuringPoll_ = true;
        pressPositionPixels_ = pixels;
    }
}

void WindowInput::MouseUp(Vector2 pixels) {
    mouseDown_ = false;
    if (!fingerDown_) realPositionPixels_ = pixels;
}

void WindowInput::MouseMove(Vector2 pixels) {
    if (!fingerDown_) realPositionPixels_ = pixels;
}

void WindowInput::FingerDown(std::int64_t fingerId, Vector2 pixels) {
    if (fingerDown_ || mouseDown_ || Paused()) return;  // only the first finger is the pointer
    fingerDown_ = true;
    primaryFingerId_ = fingerId;
    realPositionPixels_ = pixels;
    pressedDuringPoll_ = true;
    pressPositionPixels_ = pixels;
}

void WindowInput::FingerMove(std::int64_t fingerId, Vector2 pixels) {
    if (fingerDown_ && fingerId == primaryFingerId_) realPositionPixels_ = pixels;
}

void WindowInput::FingerUp(std::int64_t fingerId, Vector2 pixels) {
    if (!fingerDown_ || fingerId != primaryFingerId_) return;
    fingerDown_ = false;
    realPositionPixels_ = pixels;
}

void WindowInput::Wheel(float notches) {
    if (!Paused()) engine_.AddPointerWheel(notches);
}

void WindowInput::Key(WindowKey key, bool down, bool repeat, KeyboardInput* keyboard) {
    const bool typing = keyboard != nullptr && keyboard->IsTextInputActive();
    if (down && Paused()) return;
    switch (key) {
        case WindowKey::Left:
            leftArrow_ = down;
            if (down) lastSteerRight_ = false;
            break;
        case WindowKey::Right:
            rightArrow_ = down;
            if (down) lastSteerRight_ = true;
            break;
        case WindowKey::LetterA:
            // While typing a name the letters are text, not steering; a release always counts.
            if (down && typing) break;
            leftLetter_ = down;
            if (down) lastSteerRight_ = false;
            break;
        case WindowKey::LetterD:
            if (down && typing) break;
            rightLetter_ = down;
            if (down) lastSteerRight_ = true;
            break;
        case WindowKey::Back:
            if (down && !repeat && keyboard != nullptr) keyboard->PressBack();
            break;
        case WindowKey::Backspace:
            if (down && keyboard != nullptr) keyboard->PressBackspace();  // repeats erase on
            break;
        case WindowKey::Submit:
            if (down && !repeat && keyboard != nullptr) keyboard->PressSubmit();
            break;
    }
}

void WindowInput::SetPauseFlag(bool& flag, bool value) {
    const bool wasPaused = Paused();
    flag = value;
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

void WindowInput::FeedGamepads(GamepadSnapshot pads, KeyboardInput* keyboard) {
    // A button held across a pause counts only once it has been let go: as with a key, the press
    // belonged to whatever had the focus meanwhile.
    if (Paused()) {
        heldAcrossPause_ = pads.heldButtons;
        pads.heldButtons = 0;
        pads.leftStickX = 0.0f;
    } else {
        heldAcrossPause_ &= pads.heldButtons;
        pads.heldButtons &= ~heldAcrossPause_;
    }
    const std::uint32_t pressed = Gamepad::Feed(engine_, pads);
    if ((pressed & GamepadSnapshot::Bit(GamepadButton::B)) != 0 && keyboard != nullptr) keyboard->PressBack();
}

void WindowInput::FeedPointer(int drawableWidth, int drawableHeight) {
    const bool realDown = mouseDown_ || fingerDown_;
    const bool left = leftArrow_ || leftLetter_;
    const bool right = rightArrow_ || rightLetter_;
    if (realDown) {
        lastFedPositionPixels_ = realPositionPixels_;
        engine_.SetPointer(true, realPositionPixels_);
    } else if (pressedDuringPoll_) {
        // Pressed and let go within one poll: held for this frame, released on the next.
        lastFedPositionPixels_ = pressPositionPixels_;
        engine_.SetPointer(true, pressPositionPixels_);
    } else if (left || right) {
        const bool steerRight = left && right ? lastSteerRight_ : right;
        const Vector2 held{static_cast<float>(drawableWidth) * (steerRight ? 0.75f : 0.25f),
                           static_cast<float>(drawableHeight) * 0.5f};
        lastFedPositionPixels_ = held;
        engine_.SetPointer(true, held, PointerSource::SteeringKeys);
    } else {
        // Up: a release reads where the pointer was held (a key's synthetic point included).
        const bool wasHeld = engine_.Pointer().held;
        if (!wasHeld) lastFedPositionPixels_ = realPositionPixels_;
        engine_.SetPointer(false, lastFedPositionPixels_);
    }
}

}  // namespace engine
