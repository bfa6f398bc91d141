// AudioClip::LoadWav and DecodeWav on the desktop: SDL reads the file and converts it to 16-bit
// PCM, after the RIFF sizes have been checked against the file's real size.
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::uint32_t LittleEndian32(const Uint8* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string ChunkName(const Uint8* id) {
    std::string name;
    for (int i = 0; i < 4; ++i) name += (id[i] >= 0x20 && id[i] < 0x7f) ? static_cast<char>(id[i]) : '?';
    return "'" + name + "'";
}

// Why the header's sizes cannot be true of this file, or empty (then SDL decodes it, and reports
// anything else). SDL allocates a data chunk by the size its header claims before reading it, so
// a 50-byte file claiming 4 GiB would cost 4 GiB; an empty data chunk would make a silent clip.
// Only the chunk headers up to "data" are read, each at least 8 bytes on from the last.
std::string HeaderSizeProblem(SDL_RWops* wav) {
    const Sint64 fileBytes = SDL_RWsize(wav);
    if (fileBytes < 0) return std::string("cannot tell its size (") + SDL_GetError() + ")";
    if (fileBytes > AudioClip::kMaxWavFileBytes) {
        return "it holds " + std::to_string(fileBytes) + " bytes, more than the " + std::to_string(AudioClip::kMaxWavFileBytes) +
               " a clip may; shorten it or use Ogg Vorbis";
    }
    Uint8 riff[12];
    if (SDL_RWseek(wav, 0, RW_SEEK_SET) != 0 || SDL_RWread(wav, riff, sizeof riff, 1) != 1 ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return {};  // not a RIFF/WAVE file at all: SDL says so in its own words
    }
    const std::uint32_t riffBytes = LittleEndian32(riff + 4);
    // Zero is what a writer that never finished leaves; SDL ignores it, and so do we.
    if (riffBytes != 0 && riffBytes > fileBytes - 8) {
        return "its RIFF header claims " + std::to_string(riffBytes) + " bytes where the file holds " + std::to_string(fileBytes - 8);
    }
    Sint64 offset = sizeof riff;
    while (true) {
        Uint8 chunk[8];
        if (offset + 8 > fileBytes || SDL_RWseek(wav, offset, RW_SEEK_SET) != offset || SDL_RWread(wav, chunk, sizeof chunk, 1) != 1) {
            return "it has no data chunk";
        }
        const std::uint32_t chunkBytes = LittleEndian32(chunk + 4);
        const Sint64 room = fileBytes - offset - 8;
        const bool isData = std::memcmp(chunk, "data", 4) == 0;
        if (chunkBytes > room) {
            return "its " + ChunkName(chunk) + " chunk claims " + std::to_string(chunkBytes) + " bytes where the file holds " +
                   std::to_string(room) + " after it";
        }
        if (isData) return chunkBytes == 0 ? "its data chunk holds no samples" : std::string();
        offset += 8 + static_cast<Sint64>(chunkBytes) + (chunkBytes & 1u);  // chunks are padded to even sizes
    }
}

// Decodes the WAV that `wav` reads (left open for the caller to close).
AudioClipRef Decode(SDL_RWops* wav, std::string name, std::string& why) {
    if (std::string problem = HeaderSizeProblem(wav); !problem.empty()) {
        why = std::move(problem);
        return nullptr;
    }
    if (SDL_RWseek(wav, 0, RW_SEEK_SET) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(wav, 0, &wavFormat, &buffer, &length) == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          wavFormat.freq) < 0) {
        why = std::string("unsupported format (") + SDL_GetError() + ")";
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    const std::size_t lengthMultiplier = static_cast<std::size_t>(std::max(1, cvt.len_mult));
    if (static_cast<std::size_t>(length) * lengthMultiplier > static_cast<std::size_t>(INT32_MAX)) {
        why = "too long for one clip; split or stream it";
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<std::size_t>(length) * lengthMultiplier);
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
        why = std::string("conversion failed (") + SDL_GetError() + ")";
        return nullptr;
    }
    const std::size_t bytes = cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels);
    std::vector<std::int16_t> samples((bytes / frameBytes) * static_cast<std::size_t>(channels));
    if (samples.empty()) {
        why = "it holds no whole sample frame";
        return nullptr;
    }
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    try {
        return AudioClip::FromSamples(std::move(name), wavFormat.freq, channels, std::move(samples));
    } catch (const std::invalid_argument& error) {
        why = error.what();
        return nullptr;
    }
}

}  // namespace

AudioClipRef AudioClip::LoadWav(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::string why;
    AudioClipRef clip;
    if (SDL_RWops* wav = SDL_RWFromFile(path.c_str(), "rb"); wav == nullptr) {
        why = SDL_GetError();
    } else {
        clip = Decode(wav, file.stem().string(), why);
        SDL_RWclose(wav);
    }
    if (clip == nullptr) Log::Warning("audio: cannot load '" + path + "': " + why);
    return clip;
}

AudioClipRef AudioClip::DecodeWav(std::string name, std::span<const std::uint8_t> wavBytes, std::string& why) {
    if (wavBytes.size() > static_cast<std::size_t>(kMaxWavFileBytes)) {
        why = "it holds " + std::to_string(wavBytes.size()) + " bytes, more than the " + std::to_string(kMaxWavFileBytes) +
              " a clip may; shorten it or use Ogg Vorbis";
        return nullptr;
    }
    SDL_RWops* wav = SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
    if (wav == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }
    AudioClipRef clip = Decode(wav, std::move(name), why);
    SDL_RWclose(wav);
    return clip;
}

}  // namespace engine
