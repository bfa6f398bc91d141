#pragma once
// Helpers for the audio tests: generated clips, WAV files written byte by byte, a temporary file.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioClip.h"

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

// A file path under the temporary directory, removed afterwards.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "swerve-audio-XXXXXX").string();
        const int descriptor = mkstemp(pattern.data());
        if (descriptor >= 0) close(descriptor);
        path_ = pattern;
        std::ofstream(path_, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
