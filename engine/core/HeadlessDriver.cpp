#include "engine/core/HeadlessDriver.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessDriver::HeadlessDriver(Engine& engine, double frameSeconds)
    : engine_(engine), frameSeconds_(frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0) {}

void HeadlessDriver::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_.RunFrame(frameSeconds_);
        ++framesRun_;
    }
}

void HeadlessDriver::RunSeconds(double seconds) {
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

void HeadlessDriver::Tap(Vector2 positionPixels) {
    HoldPointer(positionPixels);
    RunFrames(1);
    ReleasePointer();
    RunFrames(1);
}

}  // namespace engine
