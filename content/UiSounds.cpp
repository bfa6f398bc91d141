/*
 * Synthesises three short interface sounds with one generator, which sums sine waves, fades them
 * and packs them into a 16-bit mono clip. The three public functions differ only in the name,
 * length, pitches, decay and loudness they pass.
 */
#include "content/UiSounds.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr int kRateHz = 22050;

// A sum of sine partials under an exponential decay.
engine::AudioClipRef Tone(std::string name, double seconds, std::initializer_list<double> partialsHz, double decayPerSecond,
                          double amplitude) {
    // A part of a frame is dropped: 0.09 s gives 1984.5, so 1984 frames.
    const auto frames = static_cast<std::size_t>(kRateHz * seconds);
    std::vector<std::int16_t> samples(frames);
    // Sharing the amplitude keeps the sum within it: four partials at 0.5 get 0.125 each. The list
    // must not be empty, since its size is the divisor.
    const double perPartial = amplitude / static_cast<double>(partialsHz.size());
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRateHz;
        double value = 0.0;
        for (const double hz : partialsHz) value += std::sin(2.0 * std::numbers::pi * hz * t);
        samples[i] = static_cast<std::int16_t>(value * perPartial * std::exp(-decayPerSecond * t) * 32767.0);
    }
    return engine::AudioClip::FromSamples(std::move(name), kRateHz, 1, std::move(samples));
}

}  // namespace

engine::AudioClipRef MakeButtonClickSound() { return Tone("button", 0.06, {1200.0, 2400.0}, 60.0, 0.5); }
engine::AudioClipRef MakeCoinSound() { return Tone("coin", 0.09, {1568.0, 2093.0}, 30.0, 0.4); }
engine::AudioClipRef MakeRewardedSound() { return Tone("rewarded", 0.6, {523.25, 659.25, 783.99, 1046.5}, 4.0, 0.5); }

}  // namespace content
