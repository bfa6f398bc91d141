#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {
int instanceCount = 0;

bool TryOpen(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // No format changes allowed: SDL converts, so every chunk is 16-bit stereo at kOutputRateHz.
    if (Mix_OpenAudioDevice(SdlMixerAudioBackend::kOutputRateHz, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void PutLittleEndian(std::vector<Uint8>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<Uint8>(value >> (8 * i)));
}

// The clip as a RIFF/WAVE image, so that SDL2_mixer converts it to the device format itself.
std::vector<Uint8> WavImage(const AudioClip& clip) {
    const std::uint32_t channels = static_cast<std::uint32_t>(clip.Channels());
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.SampleRateHz());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.Samples().size() * 2);
    std::vector<Uint8> wav;
    wav.reserve(44 + dataBytes);
    auto tag = [&wav](const char* fourCC) { wav.insert(wav.end(), fourCC, fourCC + 4); };
    tag("RIFF");
    PutLittleEndian(wav, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);  // PCM
    PutLittleEndian(wav, channels, 2);
    PutLittleEndian(wav, rate, 4);
    PutLittleEndian(wav, rate * channels * 2, 4);
    PutLittleEndian(wav, channels * 2, 2);
    PutLittleEndian(wav, 16, 2);
    tag("data");
    PutLittleEndian(wav, dataBytes, 4);
    for (std::int16_t sample : clip.Samples()) PutLittleEndian(wav, static_cast<std::uint16_t>(sample), 2);
    return wav;
}
}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    assert(instanceCount == 0 && "one SdlMixerAudioBackend at a time: the mixer is process-wide");
    ++instanceCount;
    std::string deviceError;
    open_ = TryOpen(deviceError);
    if (!open_) {
        // SDL_AUDIODRIVER in the environment would win over a normal hint.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyError;
        open_ = TryOpen(dummyError);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (open_) {
            Log::Warning("audio: no sound device opened (" + deviceError +
                         "); playing silently on SDL's 'dummy' driver");
        } else {
            Log::Error("audio: no sound device opened (" + deviceError + ") and no 'dummy' driver (" + dummyError +
                       "); sounds are not played");
        }
    }
    if (open_) {
        Mix_AllocateChannels(kInitialChannels);
        channels_.resize(kInitialChannels);
    }
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (open_) {
        Mix_HaltChannel(-1);  // no chunk may be freed while the mixer reads it
        for (auto& [clip, cached] : chunks_) Mix_FreeChunk(cached.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    --instanceCount;
}

std::string SdlMixerAudioBackend::DriverName() const {
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}

SdlMixerAudioBackend::Source* SdlMixerAudioBackend::Find(AudioSourceId source) {
    auto found = sources_.find(source);
    return found == sources_.end() ? nullptr : &found->second;
}

int SdlMixerAudioBackend::ClipChannel(AudioSourceId id, const Source& source) const {
    const int channel = source.clipChannel;
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return -1;
    const Channel& entry = channels_[static_cast<std::size_t>(channel)];
    return entry.owner == id && entry.play == source.clipPlay ? channel : -1;
}

AudioSourceId SdlMixerAudioBackend::CreateSource(bool muted, float volume) {
    const AudioSourceId id = nextId_++;
    sources_[id] = Source{.muted = muted, .volume = volume};
    return id;
}

void SdlMixerAudioBackend::DestroySource(AudioSourceId source) {
    if (sources_.erase(source) == 0) return;
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        if (channels_[channel].owner != source) continue;
        channels_[channel].owner = kNoAudioSource;
        if (open_) Mix_HaltChannel(static_cast<int>(channel));
    }
}

Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const AudioClipRef& clip) {
    if (!open_ || !clip || clip->FrameCount() == 0) return nullptr;
    if (auto found = chunks_.find(clip.get()); found != chunks_.end()) return found->second.chunk;
    if (clip->Samples().size() > (static_cast<std::size_t>(INT32_MAX) - 44) / sizeof(std::int16_t)) {
        Log::Warning("audio: clip '" + clip->Name() + "' is too long for one mixer chunk; split it");
        return nullptr;
    }
    const std::vector<Uint8> wav = WavImage(*clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (chunk == nullptr) {
        Log::Warning("audio: cannot convert clip '" + clip->Name() + "' for the device: " + Mix_GetError());
        return nullptr;
    }
    chunks_[clip.get()] = CachedChunk{clip, chunk};
    return chunk;
}

int SdlMixerAudioBackend::FreeChannel() {
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        if (Mix_Playing(static_cast<int>(channel)) == 0) return static_cast<int>(channel);  // paused counts as busy
    }
    const std::size_t count = channels_.size();
    if (count >= static_cast<std::size_t>(kMaxChannels)) {
        if (!warnedChannelsFull_) {
            warnedChannelsFull_ = true;
            Log::Warning("audio: all " + std::to_string(kMaxChannels) +
                         " mixer channels are busy; a sound was dropped (fewer overlapping plays help)");
        }
        return -1;
    }
    const std::size_t grown = std::min(count * 2, static_cast<std::size_t>(kMaxChannels));
    Mix_AllocateChannels(static_cast<int>(grown));
    channels_.resize(grown);
    return static_cast<int>(count);
}

void SdlMixerAudioBackend::ApplyVolume(int channel, const Source& source) {
    const float scaled = source.volume * channels_[static_cast<std::size_t>(channel)].volumeScale;
    const float level = source.muted ? 0.0f : std::clamp(scaled, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

int SdlMixerAudioBackend::Start(AudioSourceId id, const Source& source, Mix_Chunk* chunk, int loops,
                                float volumeScale) {
    const int channel = FreeChannel();
    if (channel < 0) return -1;
    Channel& entry = channels_[static_cast<std::size_t>(channel)];
    entry = Channel{.owner = id, .play = nextPlay_++, .volumeScale = volumeScale};
    ApplyVolume(channel, source);  // before the first sample is mixed
    if (Mix_PlayChannel(channel, chunk, loops) < 0) {
        Log::Warning(std::string("audio: cannot play on the mixer: ") + Mix_GetError());
        entry.owner = kNoAudioSource;
        return -1;
    }
    return channel;
}

void SdlMixerAudioBackend::Play(AudioSourceId id, const AudioClipRef& clip, bool loop) {
    Source* source = Find(id);
    if (source == nullptr || !open_) return;
    if (const int channel = ClipChannel(id, *source); channel >= 0) {
        Mix_HaltChannel(channel);
        channels_[static_cast<std::size_t>(channel)].owner = kNoAudioSource;
    }
    source->clipChannel = -1;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return;
    const int channel = Start(id, *source, chunk, loop ? -1 : 0, 1.0f);
    if (channel < 0) return;
    source->clipChannel = channel;
    source->clipPlay = channels_[static_cast<std::size_t>(channel)].play;
}

void SdlMixerAudioBackend::Pause(AudioSourceId id) {
    const Source* source = Find(id);
    const int channel = source != nullptr ? ClipChannel(id, *source) : -1;
    if (channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::UnPause(AudioSourceId id) {
    const Source* source = Find(id);
    const int channel = source != nullptr ? ClipChannel(id, *source) : -1;
    if (channel >= 0 && Mix_Paused(channel) != 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::Stop(AudioSourceId id) {
    Source* source = Find(id);
    const int channel = source != nullptr ? ClipChannel(id, *source) : -1;
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[static_cast<std::size_t>(channel)].owner = kNoAudioSource;
    source->clipChannel = -1;
}

bool SdlMixerAudioBackend::IsPlaying(AudioSourceId id) const {
    auto found = sources_.find(id);
    if (found == sources_.end()) return false;
    const int channel = ClipChannel(id, found->second);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

void SdlMixerAudioBackend::PlayOneShot(AudioSourceId id, const AudioClipRef& clip, float volumeScale) {
    const Source* source = Find(id);
    if (source == nullptr) return;
    if (Mix_Chunk* chunk = ChunkFor(clip)) Start(id, *source, chunk, 0, volumeScale);
}

void SdlMixerAudioBackend::SetMute(AudioSourceId id, bool muted) {
    Source* source = Find(id);
    if (source == nullptr) return;
    source->muted = muted;
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        if (channels_[channel].owner == id) ApplyVolume(static_cast<int>(channel), *source);
    }
}

void SdlMixerAudioBackend::SetVolume(AudioSourceId id, float volume) {
    Source* source = Find(id);
    if (source == nullptr) return;
    source->volume = volume;
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        if (channels_[channel].owner == id) ApplyVolume(static_cast<int>(channel), *source);
    }
}

AudioClipRef SdlMixerAudioBackend::LoadClip(const std::filesystem::path& file) {
    if (!open_) return AudioBackend::LoadClip(file);
    const std::string path = file.string();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        Log::Warning("audio: cannot load '" + path + "': " + Mix_GetError());
        return nullptr;
    }
    int rateHz = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rateHz, &format, &channels);
    // The device was opened as 16-bit stereo without changes, so the chunk is in that form.
    const std::size_t frames = chunk->alen / (sizeof(std::int16_t) * 2);
    std::vector<std::int16_t> samples(frames * 2);
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
    AudioClipRef clip = AudioClip::FromSamples(file.stem().string(), rateHz, 2, std::move(samples));
    chunks_[clip.get()] = CachedChunk{clip, chunk};
    return clip;
}

}  // namespace engine
