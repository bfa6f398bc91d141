/*
 * Synthesises a short piece of music sample by sample, a fading arpeggio note over a steady low
 * tone, and hands it to the engine as 16-bit mono.
 */
#include "content/GeneratedSounds.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace content {

engine::AudioClipRef MakeBackgroundMusic() {
    constexpr int kRateHz = 22050;
    constexpr double kSeconds = 2.0;
    constexpr std::array<double, 8> kNotesHz{220.0, 277.18, 329.63, 440.0, 329.63, 277.18, 246.94, 293.66};
    const auto frames = static_cast<std::size_t>(kRateHz * kSeconds);
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRateHz;
        // Four notes a second: at t = 1.3, t * 4 is 5.2, so note 5 (277.18 Hz) is a fifth of the
        // way through its decay.
        const std::size_t note = static_cast<std::size_t>(t * 4.0) % kNotesHz.size();
        const double phaseInNote = std::fmod(t * 4.0, 1.0);
        const double envelope = std::exp(-4.0 * phaseInNote);
        // The two amplitudes sum to at most 0.40, which keeps the scaled value within 16 bits.
        const double value = 0.25 * envelope * std::sin(2.0 * std::numbers::pi * kNotesHz[note] * t) +
                             0.15 * std::sin(2.0 * std::numbers::pi * 55.0 * t);
        samples[i] = static_cast<std::int16_t>(value * 32767.0);
    }
    return engine::AudioClip::FromSamples("background", kRateHz, 1, std::move(samples));
}

}  // namespace content
