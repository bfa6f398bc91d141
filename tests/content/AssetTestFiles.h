#pragma once
// Writes the small files that the content tests drop into an assets folder as replacements:
//
//   tests::WriteTriangleGltf(assets, "car_bus");                         // car_bus.gltf + .bin
//   tests::WriteMonoWav(assets / "sound_coin.wav", 22050, 5512);          // 0.25 s of silence
//   tests::WriteMonoWav(assets / "sound_coin.wav", 44100, 4410, 12000);   // 0.1 s square wave

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tests {

inline void WriteBytes(const std::filesystem::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) { WriteBytes(file, text.data(), text.size()); }

// One red triangle in glTF's own axes: (0,0,0), (2,0,0), (0,3,1); `claimedCount` vertices claimed.
inline void WriteTriangleGltf(const std::filesystem::path& folder, const std::string& stem, int claimedCount = 3) {
    const float positions[9] = {0, 0, 0, 2, 0, 0, 0, 3, 1};
    WriteBytes(folder / (stem + ".bin"), positions, sizeof positions);
    WriteText(folder / (stem + ".gltf"), R"({
  "asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
  "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
  "buffers": [{"uri": ")" + stem + R"(.bin", "byteLength": 36}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(claimedCount) +
                                             R"(, "type": "VEC3", "min": [0, 0, 0], "max": [2, 3, 1]}]
})");
}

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
    WriteBytes(file, bytes.data(), bytes.size());
}

}  // namespace tests
