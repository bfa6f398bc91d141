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
    static float TimeScale();
    static void SetTimeScale(float scale);  // 0 pauses game time; negative values read as 0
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
    float fixedDeltaTime = 1.0f / 50.0f;
    double physicsAccumulator = 0.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
};

}  // namespace engine
