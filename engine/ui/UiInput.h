#pragma once
// Routes the primary pointer to buttons and input fields, once per frame, and typed text to the
// focused input field. Add one to the engine; the game, the window and tests share it.
//
//   engine.AddSubsystem(std::make_unique<UiInput>());
//   driver.Tap(buttonCentre);                  // the button's onClick runs in the second frame
//   UiInput::Current()->TypeText("Ann");       // into the focused field
//
// When: right after the frame's input is polled (the subsystems' AfterInput hook), before any
// Update. Handlers therefore run before the Updates of the frame in which the pointer is
// released, and routines they start run to their first wait inside the handler.
//
// Which control: a press goes to the topmost raycast target under the pointer (canvases by sort
// order, then later siblings above earlier ones; images, raycast-target labels, buttons and
// input fields count, unless a CanvasGroup above stops raycasts). The nearest Button or
// InputField on that object or above it takes the press; a target with none above swallows it,
// so a panel keeps presses from the controls beneath it. A release over the same control, while
// it is interactable, clicks it: a button calls onClick, an input field takes the focus.
// After the pointer, a gamepad moves its focus over the buttons and clicks them (GamepadFocus.h).

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/TextInputSink.h"

namespace engine {

class Button;
class GamepadFocus;
class InputField;
class SceneObject;

class UiInput : public EngineSubsystem {
public:
    static UiInput* Current();  // the current engine's, or null

    struct Hit {
        SceneObject* target = nullptr;  // the topmost raycast target under the point
        Component* control = nullptr;   // the Button or InputField that takes it, if any
    };
    static Hit HitAt(Vector2 screenPixels);
    // HitAt for each point, in one walk of the canvases: hits[i] is points[i]'s.
    static void HitsAt(const std::vector<Vector2>& screenPixels, std::vector<Hit>& hits);
    static bool IsPointerOverUi();  // the pointer lies over a raycast target now

    void AfterInput() override;

    Component* PressedControl() const { return pressed_.Get(); }  // between press and release
    void CancelPress() { pressed_ = nullptr; }  // a drag took the press over: its release clicks nothing
    InputField* FocusedField() const;
    Button* GamepadFocusedButton() const;  // while a gamepad is attached (GamepadFocus.h), else null
    void Focus(InputField& field);
    void ClearFocus();  // ends the edit: onEndEdit, and the window stops text input

    void SetTextInputSink(TextInputSink* sink) { sink_ = sink; }  // null detaches
    void TypeText(std::string_view utf8);  // at the focused field's caret; ignored without focus
    void PressKey(UiKey key);

    UiInput();
    ~UiInput() override;

private:
    void RoutePointer();

    Ref<Component> pressed_;
    Ref<InputField> focused_;
    TextInputSink* sink_ = nullptr;
    std::unique_ptr<GamepadFocus> gamepadFocus_;
};

}  // namespace engine
