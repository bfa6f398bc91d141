#pragma once
// Game clocks of the current frame. Game time is scaled by TimeScale(); real time is not.
// Both are kept in double precision; DeltaTime() is the scaled length of this frame (the
// fixed step length while physics call-backs run).

#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GameTime();          // seconds of scaled time since the engine started
    static double RealTime();          // seconds of unscaled time since the engine started
    static float TimeScale();  // as set; game time also stands still while held (below)
    static void SetTimeScale(float scale);  // 0 pauses game time; negative values read as 0
    // The game's own pause (a pause panel): game time stands still until released, whatever
    // the scale is set to meanwhile, so a window coming back into sight and restoring the
    // scale it saved cannot let a frame of game time through.
    static void HoldGameTime(bool held);
    static bool GameTimeHeld();
    static float FixedDeltaTime();     // the physics step, 1/50 s
    static std::uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);  // honoured by the window back end
};

// What the frame loop keeps for Time's accessors.
struct TimeState {
    double gameTime = 0.0;
    double realTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    bool gameTimeHeld = false;
    float EffectiveScale() const { return gameTimeHeld ? 0.0f : timeScale; }
    float fixedDeltaTime = 1.0f / 50.0f;
    double physicsAccumulator = 0.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
};

}  // namespace engine
