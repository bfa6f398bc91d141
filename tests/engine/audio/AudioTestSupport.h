#pragma once
// Helpers for the audio tests: generated clips, WAV files written byte by byte (write them into
// a testing::TemporaryFolder, tests/engine/platform/KeyValueStoreTestSupport.h), and what the
// recording back end holds for a source.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace engine::testing {

// A sine tone, mono, 22.05 kHz: what content synthesises.
inline AudioClipRef ToneClip(const std::string& name, double lengthSeconds, double frequencyHz = 440.0) {
    constexpr int kRateHz = 22050;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(lengthSeconds * kRateHz));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * frequencyHz * i / kRateHz));
    }
    return AudioClip::FromSamples(name, kRateHz, 1, std::move(samples));
}

// An 8-bit PCM WAV image (unsigned samples), so that loading has to convert it.
inline std::string EightBitWav(int rateHz, int channels, const std::vector<std::uint8_t>& samples) {
    std::string wav;
    auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size());
    wav += "RIFF";
    put(36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rateHz), 4);
    put(static_cast<std::uint32_t>(rateHz * channels), 4);
    put(static_cast<std::uint32_t>(channels), 2);
    put(8, 2);
    wav += "data";
    put(dataBytes, 4);
    wav.append(samples.begin(), samples.end());
    return wav;
}

// The source's state on the recording back end; a failed expectation, and an empty state, when
// the back end holds none for it.
inline const RecordingAudioBackend::SourceState& RecordedState(const RecordingAudioBackend& audio,
                                                               const AudioSource& source) {
    const auto* state = audio.Source(source.BackendSourceId());
    EXPECT_NE(state, nullptr);
    static const RecordingAudioBackend::SourceState none;
    return state != nullptr ? *state : none;
}

}  // namespace engine::testing
