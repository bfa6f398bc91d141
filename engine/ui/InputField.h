#pragma once
// A single-line text entry. A tap on it (press and release over it) gives it the focus; the
// focused field receives the text typed into UiInput (from the window's text input events, or
// from a test) at its caret, and editing keys. A press anywhere else, Submit, or the field
// becoming hidden or non-interactable ends the edit and calls onEndEdit.
//
//   auto& name = object.AddComponent<InputField>();
//   name.textComponent = typedLabel;      // shows the text
//   name.placeholder = hintLabel;         // enabled only while the text is empty
//   name.characterLimit = 12;             // characters (code points), 0 for none
//   ... ui.TypeText("Ann");  name.GetText() == "Ann"
//
// The text holds only well-formed, printable UTF-8: invalid bytes and control characters are
// dropped from typed and set text alike, and text beyond the limit is cut at a character.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/HandlerList.h"
#include "engine/ui/TextInputSink.h"

namespace engine {

class Text;

class InputField : public Component {
public:
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    int characterLimit = 0;   // characters; 0 or less: no limit
    bool interactable = true;
    HandlerList onEndEdit;

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view utf8);  // cleaned and cut to the limit; caret to the end
    int CharacterCount() const;
    int CaretPosition() const { return caret_; }  // characters before the caret
    void SetCaretPosition(int position);          // clamped to 0..CharacterCount()

    bool IsFocused() const;
    bool IsInteractable() const;  // interactable, active and enabled, allowed by its CanvasGroups
    bool CaretVisible() const;    // focused and in the lit half of the blink

    // Editing, routed here by UiInput for the focused field.
    void InsertAtCaret(std::string_view utf8);  // stops at the limit
    void ApplyKey(UiKey key);                   // all but Submit; UiInput handles Submit
    void RestartCaretBlink();

protected:
    void Start() override;

private:
    void ShowText();  // into textComponent, and the placeholder's visibility

    std::string text_;
    int caret_ = 0;
    double caretBlinkStartSeconds_ = 0.0;
};

}  // namespace engine
