/*
 * Static accessors that forward to whatever Engine::Current() returns: the clock calls read or
 * write its TimeState, while pointer and screen calls ask the engine itself. Nothing is cached
 * here, so a caller sees the state as it stands at that moment, and the setters store a value
 * without advancing a clock.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {
TimeState& State() { return Engine::Current().GetTime(); }
}  // namespace

float Time::DeltaTime() {
    const TimeState& time = State();
    // While inFixedStep is set the caller gets the physics step, 0.02 s by default, so speed times
    // DeltaTime() suits either kind of call-back.
    return time.inFixedStep ? time.fixedDeltaTime : time.deltaTime;
}
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::GameTime() { return State().gameTime; }
double Time::RealTime() { return State().realTime; }
float Time::TimeScale() { return State().timeScale; }
void Time::HoldGameTime(bool held) { State().gameTimeHeld = held; }
bool Time::GameTimeHeld() { return State().gameTimeHeld; }
// -2 is stored as 0. So is NaN, because std::max returns its first argument when the comparison is
// false.
void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
std::uint64_t Time::FrameCount() { return State().frameCount; }
int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

bool Input::PointerPressedThisFrame() { return Engine::Current().Pointer().pressedThisFrame; }
bool Input::PointerHeld() { return Engine::Current().Pointer().held; }
bool Input::PointerReleasedThisFrame() { return Engine::Current().Pointer().releasedThisFrame; }
Vector2 Input::PointerPosition() { return Engine::Current().Pointer().positionPixels; }
bool Input::PointerFromSteeringKeys() { return Engine::Current().Pointer().source == PointerSource::SteeringKeys; }
float Input::PointerWheel() { return Engine::Current().Pointer().wheelNotches; }

int Screen::Width() { return Engine::Current().ScreenWidth(); }
int Screen::Height() { return Engine::Current().ScreenHeight(); }

}  // namespace engine
