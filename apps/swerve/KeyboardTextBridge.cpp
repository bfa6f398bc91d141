/*
 * Becomes the UI's text sink on construction, then once a frame replays what the keyboard
 * collected as UI calls. Focus changes travel the other way, through the two sink methods.
 */
#include "apps/swerve/KeyboardTextBridge.h"

#include "engine/core/Component.h"  // UiInput.h uses Ref<Component> without including it
#include "engine/platform/KeyboardInput.h"
#include "engine/ui/UiInput.h"

namespace swerve {

KeyboardTextBridge::KeyboardTextBridge(engine::UiInput& ui) : ui_(ui) { ui_.SetTextInputSink(this); }

void KeyboardTextBridge::AfterInput() {
    const std::string& text = engine::KeyboardInput::TextThisFrame();
    if (!text.empty()) ui_.TypeText(text);
    // Three Backspaces counted in one frame become three separate key presses.
    for (int i = 0; i < engine::KeyboardInput::BackspacesThisFrame(); ++i) ui_.PressKey(engine::UiKey::Backspace);
    if (engine::KeyboardInput::SubmitPressedThisFrame()) ui_.PressKey(engine::UiKey::Submit);
}

void KeyboardTextBridge::StartTextInput(const engine::UiRect&) { engine::KeyboardInput::StartTextInput(); }

void KeyboardTextBridge::StopTextInput() { engine::KeyboardInput::StopTextInput(); }

}  // namespace swerve
