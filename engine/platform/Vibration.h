#pragma once
// A short buzz the player feels, such as on a crash. Nothing comes back: a device without a
// motor, or a page the browser keeps from vibrating, simply stays still.
//
//   Vibrate(250);                             // through the current vibrator
//
// The default vibrator is chosen at build time (DefaultVibrator, defined by the back end):
// - desktop: SdlGamepads.cpp, a rumble of both motors on every open gamepad that has them
//   (SDL_GameControllerRumble); nothing while no gamepad is open.
// - browser: web/BrowserVibrator.cpp, navigator.vibrate where the phone offers it.
// Tests choose a RecordingVibrator instead:
//
//   RecordingVibrator recorder;
//   ScopedVibrator use(recorder);             // until `use` goes out of scope
//   ...; EXPECT_EQ(recorder.DurationsMilliseconds(), std::vector<int>{250});

#include <vector>

namespace engine {

inline constexpr int kMaxVibrationMilliseconds = 5000;

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(int durationMilliseconds) = 0;  // 1 .. kMaxVibrationMilliseconds
};

// Records each buzz instead of making it.
class RecordingVibrator final : public Vibrator {
public:
    void Vibrate(int durationMilliseconds) override { durations_.push_back(durationMilliseconds); }
    const std::vector<int>& DurationsMilliseconds() const { return durations_; }

private:
    std::vector<int> durations_;
};

// The build's own vibrator (see above); lives for the whole run.
Vibrator& DefaultVibrator();

// Makes Vibrate use `vibrator` while it lives (the vibrator must outlive it); nests, newest wins.
class ScopedVibrator {
public:
    explicit ScopedVibrator(Vibrator& vibrator);
    ~ScopedVibrator();
    ScopedVibrator(const ScopedVibrator&) = delete;
    ScopedVibrator& operator=(const ScopedVibrator&) = delete;

private:
    Vibrator* previous_;
};

// Hands the buzz to the current vibrator (DefaultVibrator() unless a ScopedVibrator lives),
// cut to kMaxVibrationMilliseconds; 0 or less asks for nothing.
void Vibrate(int durationMilliseconds);

}  // namespace engine
