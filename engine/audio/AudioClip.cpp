/*
 * Builds clips from samples in memory: FromSamples checks the rate, channels and frame count
 * before it constructs, and Silence makes zeroed mono samples and hands them to it.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

AudioClipRef AudioClip::FromSamples(std::string name, int sampleRateHz, int channels,
                                    std::vector<std::int16_t> interleavedSamples) {
    if (sampleRateHz <= 0 || sampleRateHz > kMaxSampleRateHz) {
        throw std::invalid_argument("audio: clip '" + name + "' has sample rate " + std::to_string(sampleRateHz) +
                                    " Hz; use 1 to " + std::to_string(kMaxSampleRateHz));
    }
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("audio: clip '" + name + "' has " + std::to_string(channels) +
                                    " channels; use 1 (mono) or 2 (stereo)");
    }
    // Any count divides by 1, so only stereo can fail here, which is why the message names stereo:
    // 5 samples leave half a frame.
    if (interleavedSamples.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("audio: clip '" + name + "' has " + std::to_string(interleavedSamples.size()) +
                                    " samples, not a whole number of stereo frames");
    }
    // The constructor is private, so std::make_shared could not reach it.
    return AudioClipRef(new AudioClip(std::move(name), sampleRateHz, channels, std::move(interleavedSamples)));
}

AudioClipRef AudioClip::Silence(std::string name, double lengthSeconds, int sampleRateHz) {
    // NaN, infinite and negative lengths give an empty clip; 1.5 s at 22050 Hz gives 33075 frames.
    const double frames = std::isfinite(lengthSeconds) ? std::max(0.0, lengthSeconds) * sampleRateHz : 0.0;
    if (frames > 1e9) throw std::invalid_argument("audio: silent clip '" + name + "' is too long");
    return FromSamples(std::move(name), sampleRateHz, 1,
                       std::vector<std::int16_t>(static_cast<std::size_t>(std::llround(frames)), 0));
}

}  // namespace engine
