/*
 * Edits one line of UTF-8 text at a caret that counts characters, while the string itself is cut
 * by byte offsets. Setting and typing both pass through InsertAtCaret, which filters and limits
 * the text; ApplyKey erases or moves. Both then restart the blink and push the text to the label
 * through ShowText. Focus is not stored here but asked of UiInput.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroups.h"
#include "engine/ui/UiInput.h"

namespace engine {
namespace {

constexpr double kCaretBlinkPeriodSeconds = 1.0;  // lit for the first half of each period

}  // namespace

void InputField::SetText(std::string_view utf8) {
    text_.clear();
    // The old caret could lie past the end of the emptied text, and InsertAtCaret indexes by it.
    caret_ = 0;
    InsertAtCaret(utf8);
}

// The offsets include the end of the text, hence one less: "Ann" has 0, 1, 2, 3.
int InputField::CharacterCount() const { return static_cast<int>(Utf8::CharacterOffsets(text_).size()) - 1; }

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, CharacterCount());
    RestartCaretBlink();
}

bool InputField::IsFocused() const {
    const UiInput* input = UiInput::Current();
    return input != nullptr && input->FocusedField() == this;
}

bool InputField::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && UiGroups::AllowInteraction(GetTransform());
}

bool InputField::CaretVisible() const {
    if (!IsFocused()) return false;
    const double sinceStart = std::max(0.0, Time::RealTime() - caretBlinkStartSeconds_);
    // 2.3 s after a restart leaves 0.3, which is lit; 2.7 s leaves 0.7, which is dark.
    return std::fmod(sinceStart, kCaretBlinkPeriodSeconds) < kCaretBlinkPeriodSeconds * 0.5;
}

void InputField::InsertAtCaret(std::string_view utf8) {
    int count = CharacterCount();
    std::string inserted;
    for (std::string_view character : Utf8::PrintableCharacters(utf8)) {
        // count starts at the present length: with limit 5, "xyz" typed into "abc" adds "xy".
        if (characterLimit > 0 && count >= characterLimit) break;
        inserted += character;
        ++count;
    }
    if (!inserted.empty()) {
        const std::vector<std::size_t> offsets = Utf8::CharacterOffsets(text_);
        text_.insert(offsets[static_cast<std::size_t>(caret_)], inserted);
        caret_ += static_cast<int>(Utf8::CharacterOffsets(inserted).size()) - 1;
    }
    RestartCaretBlink();
    ShowText();
}

void InputField::ApplyKey(UiKey key) {
    const std::vector<std::size_t> offsets = Utf8::CharacterOffsets(text_);
    const int count = static_cast<int>(offsets.size()) - 1;
    // The offsets predate the edit. Backspace after "aé" has offsets 0, 1, 3 and caret 2, so it
    // erases two bytes from 1.
    const auto at = [&](int index) { return offsets[static_cast<std::size_t>(index)]; };
    switch (key) {
        case UiKey::Backspace:
            if (caret_ > 0) {
                text_.erase(at(caret_ - 1), at(caret_) - at(caret_ - 1));
                --caret_;
            }
            break;
        case UiKey::Delete:
            if (caret_ < count) text_.erase(at(caret_), at(caret_ + 1) - at(caret_));
            break;
        case UiKey::Left: caret_ = std::max(0, caret_ - 1); break;
        case UiKey::Right: caret_ = std::min(count, caret_ + 1); break;
        case UiKey::Home: caret_ = 0; break;
        case UiKey::End: caret_ = count; break;
        case UiKey::Submit: break;
    }
    RestartCaretBlink();
    ShowText();
}

void InputField::RestartCaretBlink() { caretBlinkStartSeconds_ = Engine::HasCurrent() ? Time::RealTime() : 0.0; }

void InputField::Start() { ShowText(); }

void InputField::ShowText() {
    if (Text* shown = textComponent.Get()) shown->text = text_;
    if (Text* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

}  // namespace engine
