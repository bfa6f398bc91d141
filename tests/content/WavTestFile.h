#pragma once
// Writes small WAV files for the tests that drop replacement sounds into an assets folder:
//
//   tests::WriteMonoWav(assets / "sound_coin.wav", 22050, 5512);          // 0.25 s of silence
//   tests::WriteMonoWav(assets / "sound_coin.wav", 44100, 4410, 12000);   // 0.1 s square wave

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tests {

// A mono 16-bit PCM WAV of `frames` samples: a square wave of +-amplitude with a 40-sample
// period, or silence when amplitude is 0.
inline void WriteMonoWav(const std::filesystem::path& file, std::uint32_t rateHz, std::uint32_t frames,
                         std::int16_t amplitude = 0) {
    std::vector<char> bytes(44 + frames * 2, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    const auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); };
    std::memcpy(bytes.data(), "RIFF", 4);
    put32(4, static_cast<std::uint32_t>(bytes.size() - 8));
    std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, rateHz);
    put32(28, rateHz * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(bytes.data() + 36, "data", 4);
    put32(40, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(44 + i * 2, static_cast<std::uint16_t>((i / 20) % 2 == 0 ? amplitude : -amplitude));
    }
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tests
