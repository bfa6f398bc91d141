/*
 * Keeps input in two frames: the feeding methods fill pending_, Latch moves it to current_ once
 * per engine frame, and the static readers of keys and text look only at current_. Readers
 * therefore get the same answer however often they ask between two latches. Without a subsystem,
 * starting or stopping text input does nothing.
 */
#include "engine/platform/KeyboardInput.h"

#include <utility>

namespace engine {
namespace {
// TextThisFrame returns a reference, so the case without a subsystem needs a string that outlives
// the call.
const std::string kNoText;
}  // namespace

KeyboardInput* KeyboardInput::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetSubsystem<KeyboardInput>() : nullptr;
}

bool KeyboardInput::BackPressedThisFrame() {
    const KeyboardInput* keyboard = Find();
    return keyboard != nullptr && keyboard->current_.back;
}

const std::string& KeyboardInput::TextThisFrame() {
    const KeyboardInput* keyboard = Find();
    return keyboard != nullptr ? keyboard->current_.text : kNoText;
}

int KeyboardInput::BackspacesThisFrame() {
    const KeyboardInput* keyboard = Find();
    return keyboard != nullptr ? keyboard->current_.backspaces : 0;
}

bool KeyboardInput::SubmitPressedThisFrame() {
    const KeyboardInput* keyboard = Find();
    return keyboard != nullptr && keyboard->current_.submit;
}

void KeyboardInput::StartTextInput() {
    if (KeyboardInput* keyboard = Find()) keyboard->SetTextInputActive(true);
}

void KeyboardInput::StopTextInput() {
    if (KeyboardInput* keyboard = Find()) keyboard->SetTextInputActive(false);
}

bool KeyboardInput::TextInputActive() {
    const KeyboardInput* keyboard = Find();
    return keyboard != nullptr && keyboard->textInputActive_;
}

void KeyboardInput::TypeText(std::string_view utf8) {
    if (textInputActive_) pending_.text.append(utf8);
}

void KeyboardInput::PressBackspace() {
    if (textInputActive_) ++pending_.backspaces;
}

void KeyboardInput::PressSubmit() {
    if (textInputActive_) pending_.submit = true;
}

// Asking for the state already set returns early, so a repeated start keeps the text queued so
// far. Stopping leaves pending_.back, which is not tied to text input, and current_, which stays
// readable until the next latch.
void KeyboardInput::SetTextInputActive(bool active) {
    if (textInputActive_ == active) return;
    textInputActive_ = active;
    if (!active) {
        // Keys typed into a field that has just lost focus must not reach the next one.
        pending_.text.clear();
        pending_.backspaces = 0;
        pending_.submit = false;
    }
}

void KeyboardInput::Latch() {
    const std::uint64_t frame = Engine::Current().GetTime().frameCount;
    if (frame == latchedFrame_) {
        // Fed after this frame's latch: it waits for the next frame rather than being lost.
        return;
    }
    latchedFrame_ = frame;
    current_ = std::move(pending_);
    // Moving a Frame only copies its flags and count; without this reset one back press would be
    // reported again next frame.
    pending_ = Frame{};
}

}  // namespace engine
