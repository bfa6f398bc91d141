#include "engine/core/Gamepad.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// This engine's gamepads as last fed.
struct GamepadFrame {
    GamepadSnapshot pads;
    std::uint32_t pressedButtons = 0;
    std::uint64_t pressedInFrame = 0;  // the frame whose feed saw those presses
};

const GamepadFrame* CurrentFrame() {
    if (!Engine::HasCurrent()) return nullptr;
    const GamepadFrame* frame = Engine::Current().FindState<GamepadFrame>();
    return frame != nullptr && frame->pads.attached > 0 ? frame : nullptr;
}

}  // namespace

bool Gamepad::Attached() { return CurrentFrame() != nullptr; }

bool Gamepad::Held(GamepadButton button) {
    const GamepadFrame* frame = CurrentFrame();
    return frame != nullptr && frame->pads.Held(button);
}

bool Gamepad::PressedThisFrame(GamepadButton button) {
    const GamepadFrame* frame = CurrentFrame();
    return frame != nullptr && frame->pressedInFrame == Engine::Current().GetTime().frameCount &&
           (frame->pressedButtons & GamepadSnapshot::Bit(button)) != 0;
}

int Gamepad::Steering() {
    const GamepadFrame* frame = CurrentFrame();
    if (frame == nullptr) return 0;
    const bool left = frame->pads.Held(GamepadButton::DpadLeft);
    const bool right = frame->pads.Held(GamepadButton::DpadRight);
    if (left != right) return right ? 1 : -1;
    const float x = frame->pads.leftStickX;
    if (!std::isfinite(x) || std::abs(x) <= kStickDeadZone) return 0;
    return x > 0.0f ? 1 : -1;
}

std::uint32_t Gamepad::Feed(Engine& engine, const GamepadSnapshot& pads) {
    GamepadFrame& frame = engine.State<GamepadFrame>();
    GamepadSnapshot next = pads;
    if (next.attached <= 0) next = GamepadSnapshot{};  // nothing is held on no pad
    // The feed that first sees a pad sees no presses: a button held while the pad is plugged in
    // must not click whatever the focus is on.
    const std::uint32_t before = frame.pads.attached > 0 ? frame.pads.heldButtons : next.heldButtons;
    frame.pressedButtons = next.heldButtons & ~before;
    frame.pressedInFrame = engine.GetTime().frameCount;
    frame.pads = next;
    return frame.pressedButtons;
}

}  // namespace engine
