#pragma once
// A gamepad's focus on the UI's buttons (UiInput owns one and updates it every frame after
// routing the pointer). While a gamepad is attached (engine/core/Gamepad.h), one of the buttons
// a finger could press now is focused, and UiDrawList draws a ring around it; the d-pad moves
// the focus to the nearest such button in its direction, A clicks it, and B clicks the cancel
// button (Button::cancel) on screen. With no gamepad attached there is no focus and no ring.
//
//   UiInput::Current()->GamepadFocusedButton();   // the focused button, or null
//
// A button can be pressed now when it is active, enabled, interactable and focusable
// (Button::gamepadFocusable) and its centre lies
// on the screen with that very button on top there (UiInput::HitAt), so hidden panels, groups
// slid off the screen and controls under another panel are never focused. The focus stays while
// its button can be pressed. When the button is slid away, covered or hidden, the focus moves to
// the nearest button that can be; when there is none it is let go. A focus that starts afresh (a
// pad plugged in, a panel opening over nothing, a new scene) starts on the primary button
// (Button::primary) or, without one, on the first in reading order: top row first, then left to
// right.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Button;

class GamepadFocus {
public:
    void Update();  // in UiInput's AfterInput, once the pointer has been routed
    Button* FocusedButton() const;

private:
    struct Candidate {
        Button* button;
        Vector2 centrePixels;
    };
    void CollectPressableButtons();
    Button* StartingButton() const;
    Button* NearestTo(Vector2 pointPixels) const;
    Button* NextInDirection(Vector2 direction) const;
    const Candidate* Find(const Button* button) const;

    Ref<Button> focused_;
    Vector2 focusedCentrePixels_{0.0f};  // where the focus was last seen on screen
    std::vector<Candidate> pressable_;   // this frame's, in walk order
};

}  // namespace engine
