/*
 * Steps an Engine frame by frame at a fixed frame length and feeds it scripted input. Pointer and
 * wheel calls only store raw values in the engine for the next frame to take up, so input must be
 * set before the frames that should see it. Gamepad state waits in a subsystem that hands it to
 * Gamepad::Feed at each input poll.
 */
#include "engine/core/HeadlessDriver.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

// Feeds the pads a test set, in each frame's input poll as a window back end would.
class ScriptedGamepads final : public EngineSubsystem {
public:
    explicit ScriptedGamepads(Engine& engine) : engine_(engine) {}
    void PollInput() override { Gamepad::Feed(engine_, pads); }
    GamepadSnapshot pads;

private:
    Engine& engine_;
};

// Adds the feeding subsystem on first use; later calls return the same pads, which live in that
// engine-owned subsystem.
GamepadSnapshot& ScriptedPads(Engine& engine) {
    auto* scripted = engine.GetSubsystem<ScriptedGamepads>();
    if (scripted == nullptr) scripted = &engine.AddSubsystem(std::make_unique<ScriptedGamepads>(engine));
    return scripted->pads;
}

}  // namespace

HeadlessDriver::HeadlessDriver(Engine& engine, double frameSeconds)
    : engine_(engine), frameSeconds_(frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0) {}

void HeadlessDriver::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_.RunFrame(frameSeconds_);
        ++framesRun_;
    }
}

void HeadlessDriver::RunSeconds(double seconds) {
    // Rounds to the nearest frame: at 1/60 s a frame, 0.04 s is 2.4 frames and runs 2.
    RunFrames(std::max(1, static_cast<int>(std::lround(seconds / frameSeconds_))));
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        RunFrames(1);
        if (condition()) return true;
    }
    return false;
}

void HeadlessDriver::HoldPointer(Vector2 positionPixels) {
    pointerPosition_ = positionPixels;
    pointerHeld_ = true;
    engine_.SetPointer(true, positionPixels);
}

void HeadlessDriver::ReleasePointer() {
    pointerHeld_ = false;
    engine_.SetPointer(false, pointerPosition_);
}

void HeadlessDriver::MovePointer(Vector2 positionPixels) {
    pointerPosition_ = positionPixels;
    engine_.SetPointer(pointerHeld_, positionPixels);
}

void HeadlessDriver::TurnWheel(float notches) { engine_.AddPointerWheel(notches); }

void HeadlessDriver::SetGamepads(const GamepadSnapshot& pads) { ScriptedPads(engine_) = pads; }

// Needs an attached pad already fed in an earlier frame: Feed drops the buttons when none is
// attached and counts no press in a pad's first feed.
void HeadlessDriver::PressGamepadButton(GamepadButton button) {
    GamepadSnapshot& pads = ScriptedPads(engine_);
    const std::uint32_t before = pads.heldButtons;
    pads.Hold(button);
    RunFrames(1);
    pads.heldButtons = before & ~GamepadSnapshot::Bit(button);
    RunFrames(1);
}

void HeadlessDriver::Tap(Vector2 positionPixels) {
    HoldPointer(positionPixels);
    RunFrames(1);
    ReleasePointer();
    RunFrames(1);
}

}  // namespace engine
