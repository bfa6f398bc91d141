#include "engine/audio/sdl/DeviceFormatConversion.h"

#include <SDL_audio.h>
#include <SDL_error.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace engine {
namespace {
constexpr std::size_t kPieceFrames = 4096;
constexpr int kMaxSilencePieces = 4;  // far more than the resampler looks ahead

struct StreamDeleter {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

// Moves what the stream has converted so far to the end of out, up to limitSamples in all; the
// rest (the silence pushed after the clip) is read and dropped.
bool Drain(SDL_AudioStream* stream, std::vector<std::int16_t>& out, std::size_t limitSamples) {
    std::array<std::int16_t, 4096> dropped;
    for (int available; (available = SDL_AudioStreamAvailable(stream)) > 0;) {
        const std::size_t room = limitSamples - std::min(limitSamples, out.size());
        int got = 0;
        if (room > 0) {
            const std::size_t take = std::min(room, static_cast<std::size_t>(available) / sizeof(std::int16_t));
            const std::size_t old = out.size();
            out.resize(old + take);
            got = SDL_AudioStreamGet(stream, out.data() + old, static_cast<int>(take * sizeof(std::int16_t)));
            out.resize(old + static_cast<std::size_t>(std::max(got, 0)) / sizeof(std::int16_t));
        } else {
            got = SDL_AudioStreamGet(stream, dropped.data(), std::min(available, static_cast<int>(sizeof(dropped))));
        }
        if (got < 0) return false;
        if (got == 0) break;
    }
    return true;
}

bool Put(SDL_AudioStream* stream, const std::int16_t* samples, std::size_t count) {
    return SDL_AudioStreamPut(stream, samples, static_cast<int>(count * sizeof(std::int16_t))) == 0;
}
}  // namespace

bool IsInDeviceFormat(const AudioClip& clip, int deviceRateHz) {
    return clip.Channels() == 2 && clip.SampleRateHz() == deviceRateHz;
}

std::vector<std::int16_t> ConvertToDeviceFormat(const AudioClip& clip, int deviceRateHz, std::string* error) {
    std::vector<std::int16_t> out;
    if (clip.FrameCount() == 0) {
        *error = "clip '" + clip.Name() + "' is empty";
        return out;
    }
    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRateHz(), AUDIO_S16SYS, 2,
                           deviceRateHz));
    if (!stream) {
        *error = "cannot convert clip '" + clip.Name() + "': " + SDL_GetError();
        return out;
    }
    const auto expectedFrames = static_cast<std::size_t>(
        std::llround(static_cast<double>(clip.FrameCount()) * deviceRateHz / clip.SampleRateHz()));
    const std::size_t expectedSamples = expectedFrames * 2;
    out.reserve(expectedSamples);  // filled to this and no further: no scratch space is kept
    auto fail = [&] {
        *error = "cannot convert clip '" + clip.Name() + "': " + SDL_GetError();
        return std::vector<std::int16_t>{};
    };
    const auto samples = clip.Samples();
    const std::size_t pieceSamples = kPieceFrames * static_cast<std::size_t>(clip.Channels());
    for (std::size_t at = 0; at < samples.size(); at += pieceSamples) {
        const std::size_t count = std::min(pieceSamples, samples.size() - at);
        if (!Put(stream.get(), samples.data() + at, count) || !Drain(stream.get(), out, expectedSamples)) return fail();
    }
    // SDL2's stream holds back the resampler's look-ahead and its Flush does not let it go: push
    // silence after the clip until the clip's last frame is out, then cut at the clip's end.
    const std::vector<std::int16_t> silence(pieceSamples, 0);
    for (int piece = 0; piece < kMaxSilencePieces && out.size() < expectedSamples; ++piece) {
        if (!Put(stream.get(), silence.data(), silence.size())) return fail();
        if (!Drain(stream.get(), out, expectedSamples)) return fail();
    }
    if (SDL_AudioStreamFlush(stream.get()) != 0 || !Drain(stream.get(), out, expectedSamples)) return fail();
    out.resize(out.size() / 2 * 2);  // whole frames
    return out;
}

}  // namespace engine
