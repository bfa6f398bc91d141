// AudioClip::LoadWav on the desktop: SDL reads the file and converts it to 16-bit PCM.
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

AudioClipRef AudioClip::LoadWav(const std::filesystem::path& file) {
    const std::string path = file.string();
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length) == nullptr) {
        Log::Warning("audio: cannot load '" + path + "': " + SDL_GetError());
        return nullptr;
    }
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          wavFormat.freq) < 0) {
        Log::Warning("audio: cannot load '" + path + "': unsupported format (" + SDL_GetError() + ")");
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    const std::size_t lengthMultiplier = static_cast<std::size_t>(std::max(1, cvt.len_mult));
    if (static_cast<std::size_t>(length) * lengthMultiplier > static_cast<std::size_t>(INT32_MAX)) {
        Log::Warning("audio: cannot load '" + path + "': too long for one clip; split or stream it");
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<std::size_t>(length) * lengthMultiplier);
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
        Log::Warning("audio: cannot load '" + path + "': conversion failed (" + SDL_GetError() + ")");
        return nullptr;
    }
    const std::size_t bytes = cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels);
    std::vector<std::int16_t> samples((bytes / frameBytes) * static_cast<std::size_t>(channels));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    try {
        return FromSamples(file.stem().string(), wavFormat.freq, channels, std::move(samples));
    } catch (const std::invalid_argument& error) {
        Log::Warning("audio: cannot load '" + path + "': " + error.what());
        return nullptr;
    }
}

}  // namespace engine
