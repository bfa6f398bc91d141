#pragma once
// What the window back end does for text entry: when an input field takes the focus the UI asks
// it to start text input (SDL_StartTextInput, which opens the on-screen keyboard on phones) near
// the field's rectangle, and to stop when the field loses the focus. The window feeds the text
// and editing keys it receives back through UiInput::TypeText and UiInput::PressKey.
//
//   class SdlWindow : public EngineSubsystem, public TextInputSink { ... };
//   engine.GetSubsystem<UiInput>()->SetTextInputSink(&window);

#include "engine/ui/UiRect.h"

namespace engine {

class TextInputSink {
public:
    virtual ~TextInputSink() = default;
    // fieldRectPixels: the field on screen, origin bottom-left (SDL's text input rectangle is
    // top-left based: flip y with the screen height).
    virtual void StartTextInput(const UiRect& fieldRectPixels) = 0;
    virtual void StopTextInput() = 0;
};

// Editing keys of a focused input field.
enum class UiKey {
    Backspace,  // deletes the character before the caret
    Delete,     // deletes the character after the caret
    Left,       // moves the caret one character back
    Right,      // moves the caret one character on
    Home,       // caret to the start
    End,        // caret to the end
    Submit,     // Enter: ends the edit (the field loses the focus)
};

}  // namespace engine
