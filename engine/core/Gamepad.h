#pragma once
// The gamepads as the game and the UI see them this frame: whether one is attached, the buttons
// held and pressed, and which way the left stick and the d-pad steer. A back end (the window's:
// SDL's game controllers on the desktop, the page's Gamepad API in the browser; the headless
// driver in tests) hands in one combined state per frame from its input poll:
//
//   GamepadSnapshot pads;                                     // in a subsystem's PollInput
//   pads.attached = 1;  pads.Hold(GamepadButton::A);  pads.leftStickX = -0.8f;
//   Gamepad::Feed(engine, pads);
//
//   if (Gamepad::PressedThisFrame(GamepadButton::A)) ...     // anywhere after the poll
//   if (Gamepad::Steering() < 0) ...                          // left
//
// Several pads act as one: a button is held while it is held on any of them, and the stick is
// the one pushed furthest. A press counts in the frame of the feed that first saw the button
// held, and only then; with nothing fed, or none attached, every read is "nothing".
// Buttons are named by place in the common layout (A the bottom face button, B the right one).

#include <cstdint>

namespace engine {

class Engine;

enum class GamepadButton : std::uint8_t {
    A,          // bottom face button: confirm
    B,          // right face button: back
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

// One poll's state of every attached pad, combined by the back end.
struct GamepadSnapshot {
    int attached = 0;               // pads attached now
    std::uint32_t heldButtons = 0;  // a bit per GamepadButton, see Bit()
    float leftStickX = 0.0f;        // -1 all the way left .. 1 all the way right

    static constexpr std::uint32_t Bit(GamepadButton button) { return 1u << static_cast<unsigned>(button); }
    void Hold(GamepadButton button) { heldButtons |= Bit(button); }
    bool Held(GamepadButton button) const { return (heldButtons & Bit(button)) != 0; }
};

class Gamepad {
public:
    // The stick steers once pushed past this share of its travel: a resting stick that does not
    // centre exactly must not turn the car.
    static constexpr float kStickDeadZone = 0.35f;

    static bool Attached();
    static bool Held(GamepadButton button);
    static bool PressedThisFrame(GamepadButton button);
    // -1 left, 1 right, 0 straight on: the d-pad while exactly one of its sides is held, else the
    // stick past the dead zone.
    static int Steering();

    // Makes `pads` this frame's state (from a back end's PollInput, once per frame). Returns the
    // buttons pressed this frame, as bits.
    static std::uint32_t Feed(Engine& engine, const GamepadSnapshot& pads);
};

}  // namespace engine
