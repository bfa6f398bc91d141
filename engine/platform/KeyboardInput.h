#pragma once
// Keyboard signals the game and the UI read: the "back" key (Escape on desktop, the system back
// button on phones, a gamepad's B) and typed text for a name field. The window back end feeds
// it; headless tests feed it directly. It is a subsystem so that each Engine has its own.
//
//   engine.AddSubsystem(std::make_unique<KeyboardInput>());   // Window::Install adds one
//   if (KeyboardInput::BackPressedThisFrame()) SceneManager::LoadScene("Gameplay");
//
//   KeyboardInput::StartTextInput();                 // a name field gains focus
//   name += KeyboardInput::TextThisFrame();          // UTF-8 typed during this frame
//   for (int i = 0; i < KeyboardInput::BackspacesThisFrame(); ++i) EraseLastCodePoint(name);
//   if (KeyboardInput::SubmitPressedThisFrame()) KeyboardInput::StopTextInput();
//
// Feeding (PressBack, TypeText, PressBackspace, PressSubmit) queues the input; the subsystem's
// PollInput makes it this frame's, so input fed between frames belongs to the next frame.
// Text, backspaces and submits are only collected while text input is active.

#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

class KeyboardInput : public EngineSubsystem {
public:
    // --- what this frame saw (false / empty without a KeyboardInput subsystem)
    static bool BackPressedThisFrame();
    static const std::string& TextThisFrame();   // UTF-8
    static int BackspacesThisFrame();
    static bool SubmitPressedThisFrame();        // Return / Enter while text input is active

    // --- text input focus; the window shows or hides the on-screen keyboard to match
    static void StartTextInput();
    static void StopTextInput();
    static bool TextInputActive();

    static KeyboardInput* Find();  // the current engine's, or nullptr

    // --- feeding, by the window back end or a test; counts from the next input poll
    void PressBack() { pending_.back = true; }
    void TypeText(std::string_view utf8);
    void PressBackspace();
    void PressSubmit();

    bool IsTextInputActive() const { return textInputActive_; }
    void SetTextInputActive(bool active);
    // Makes the queued input this frame's; PollInput calls it, and so does a back end that fed
    // input during the same poll (a second call in one frame keeps what the first latched).
    void Latch();

    void PollInput() override { Latch(); }

private:
    struct Frame {
        bool back = false;
        std::string text;
        int backspaces = 0;
        bool submit = false;
    };
    Frame pending_;
    Frame current_;
    std::uint64_t latchedFrame_ = 0;
    bool textInputActive_ = false;
};

}  // namespace engine
