#pragma once
// Carries the keyboard's typed text and editing keys (engine/platform/KeyboardInput, fed by the
// window) into the focused UI input field (engine/ui/UiInput), and the field's focus back to
// the keyboard's text input, which the window follows with SDL_StartTextInput (the on-screen
// keyboard on phones). Add it after the UiInput, so a field focused by this frame's tap takes
// this frame's text:
//
//   auto& ui = engine.AddSubsystem(std::make_unique<engine::UiInput>());
//   engine.AddSubsystem(std::make_unique<swerve::KeyboardTextBridge>(ui));
//
// Per frame, in the AfterInput hook: the text typed this frame, then each Backspace, then
// Return (which ends the edit). KeyboardInput only collects while its text input is active,
// which is exactly while a field has the focus.

#include "engine/core/Engine.h"
#include "engine/ui/TextInputSink.h"

namespace engine {
class UiInput;
}

namespace swerve {

class KeyboardTextBridge final : public engine::EngineSubsystem, public engine::TextInputSink {
public:
    explicit KeyboardTextBridge(engine::UiInput& ui);  // becomes ui's text input sink

    void AfterInput() override;

    // TextInputSink: the field's rectangle is not passed on; SDL's default placement of the
    // candidate window serves a single name field.
    void StartTextInput(const engine::UiRect& fieldRectPixels) override;
    void StopTextInput() override;

private:
    engine::UiInput& ui_;
};

}  // namespace swerve
