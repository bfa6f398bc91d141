#pragma once
// Runs an Engine without a window: N frames of a fixed length with scripted pointer input.
// Every scenario test and the game's --headless mode drive the runtime through this.
//
//   Engine engine;
//   HeadlessDriver driver(engine);            // 1/60 s frames, 1080 x 1920 screen
//   driver.HoldPointer({100, 960});           // the left half of the screen
//   driver.RunFrames(30);
//   driver.ReleasePointer();
//   driver.RunSeconds(2.0);
//   driver.SetGamepads(pads);                 // a gamepad's state (Gamepad.h) from the next frame on
//   driver.PressGamepadButton(GamepadButton::A);

#include <cstdint>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Gamepad.h"

namespace engine {

class HeadlessDriver {
public:
    explicit HeadlessDriver(Engine& engine, double frameSeconds = 1.0 / 60.0);

    void RunFrames(int frames);
    void RunSeconds(double seconds);  // as many whole frames as fit, at least one
    // Runs frames until the condition holds (checked after each frame); false on giving up.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);

    void HoldPointer(Vector2 positionPixels);  // down from the next frame on
    void ReleasePointer();                      // up from the next frame on
    void Tap(Vector2 positionPixels);           // down for one frame, then up for one
    void MovePointer(Vector2 positionPixels);   // held or not, it is there from the next frame on
    void TurnWheel(float notches);              // in the next frame; positive away from the user
    // The gamepads are fed by the driver only once one of these is called, from then on in
    // every frame's input poll.
    void SetGamepads(const GamepadSnapshot& pads);   // this state from the next frame on
    void PressGamepadButton(GamepadButton button);   // held one frame on the pads set, then let go for one

    double FrameSeconds() const { return frameSeconds_; }
    std::uint64_t FramesRun() const { return framesRun_; }

private:
    Engine& engine_;
    double frameSeconds_;
    Vector2 pointerPosition_{0.0f};
    bool pointerHeld_ = false;
    std::uint64_t framesRun_ = 0;
};

}  // namespace engine
