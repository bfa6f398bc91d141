// The browser's sound device: OpenAL on Web Audio. Sections (search for "// ---"):
//   the context   making and closing it, its state
//   voices        sources, their voices and buffers, gains
//   playback      play, pause, stop, one-shots, mute and volume, the output paused, advancing
#include "engine/audio/web/OpenAlAudioBackend.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
int instanceCount = 0;

// AL_SOFT_source_spatialize, which emscripten implements but whose header it does not ship.
constexpr ALenum kSourceSpatialize = 0x1214;

// AL_GAIN takes any finite value >= 0; a source's level is 0..1 and NaN is silence.
float Gain(bool muted, float level) { return muted || !(level > 0.0f) ? 0.0f : std::min(level, 1.0f); }

std::string AlErrorName(ALenum error) {
    switch (error) {
        case AL_INVALID_NAME: return "invalid name";
        case AL_INVALID_ENUM: return "invalid enum";
        case AL_INVALID_VALUE: return "invalid value";
        case AL_INVALID_OPERATION: return "invalid operation";
        case AL_OUT_OF_MEMORY: return "out of memory";
        default: return "error " + std::to_string(error);
    }
}

}  // namespace

// --- the context ---------------------------------------------------------------------------------
OpenAlAudioBackend::OpenAlAudioBackend() {
    assert(instanceCount == 0 && "one OpenAlAudioBackend at a time: the AL context and gesture hooks are the page's");
    ++instanceCount;
    device_ = alcOpenDevice(nullptr);
    if (device_ == nullptr) {
        Log::Error("audio: no Web Audio on this page (OpenAL opened no device); sounds are not played");
        return;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (context_ == nullptr || alcMakeContextCurrent(context_) != ALC_TRUE) {
        Log::Error("audio: no Web Audio context (ALC error " + std::to_string(alcGetError(device_)) +
                   "); sounds are not played");
        if (context_ != nullptr) alcDestroyContext(context_);
        context_ = nullptr;
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    open_ = true;
    contextJsId_ = static_cast<int>(reinterpret_cast<std::uintptr_t>(context_));
    InstallWebAudioPageHooks(contextJsId_);
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") == ALC_TRUE) {
        pauseDevice_ = reinterpret_cast<DevicePauseFunction>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        resumeDevice_ = reinterpret_cast<DevicePauseFunction>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    }
    if (pauseDevice_ == nullptr || resumeDevice_ == nullptr) {
        pauseDevice_ = resumeDevice_ = nullptr;
        Log::Warning("audio: OpenAL cannot pause its device here; sound will play on while the game is out of sight");
    }
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (open_) {
        for (Voice& voice : voices_) alSourceStop(voice.alSource);
        for (Voice& voice : voices_) alDeleteSources(1, &voice.alSource);  // detaches their buffers
        for (auto& [clip, uploaded] : buffers_) {
            if (uploaded.buffer != 0) alDeleteBuffers(1, &uploaded.buffer);
        }
        CloseWebAudioContext(contextJsId_);  // alcDestroyContext leaves the AudioContext open
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        // emscripten keeps the paused flag for the whole page: left set, the next back end's hold
        // would do nothing. With the context gone this only clears it (resuming a closed
        // AudioContext would reject).
        if (outputPaused_ && resumeDevice_ != nullptr) resumeDevice_(device_);
        alcCloseDevice(device_);
    }
    --instanceCount;
}

WebAudioState OpenAlAudioBackend::ContextState() const {
    return open_ ? WebAudioStateOf(contextJsId_) : WebAudioState::None;
}

int OpenAlAudioBackend::BusyVoiceCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner != kNoAudioSource; }));
}

// --- voices --------------------------------------------------------------------------------------
OpenAlAudioBackend::Source* OpenAlAudioBackend::Find(AudioSourceId source) {
    auto found = sources_.find(source);
    return found == sources_.end() ? nullptr : &found->second;
}

int OpenAlAudioBackend::ClipVoice(AudioSourceId id) const {
    auto found = sources_.find(id);
    if (found == sources_.end()) return -1;
    const int voice = found->second.clipVoice;
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return -1;
    const Voice& entry = voices_[static_cast<std::size_t>(voice)];
    return entry.owner == id && entry.play == found->second.clipPlay ? voice : -1;
}

ALint OpenAlAudioBackend::VoiceState(int voice) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[static_cast<std::size_t>(voice)].alSource, AL_SOURCE_STATE, &state);
    return state;
}

AudioSourceId OpenAlAudioBackend::CreateSource(bool muted, float volume) {
    const AudioSourceId id = nextId_++;
    sources_[id] = Source{.muted = muted, .volume = volume};
    return id;
}

void OpenAlAudioBackend::DestroySource(AudioSourceId id) {
    auto found = sources_.find(id);
    if (found == sources_.end()) return;
    EndClipVoice(id, found->second);
    sources_.erase(found);
    for (Voice& voice : voices_) {  // its one-shots
        if (voice.owner == id) Release(voice);
    }
}

ALuint OpenAlAudioBackend::BufferFor(const AudioClipRef& clip) {
    if (auto found = buffers_.find(clip.get()); found != buffers_.end()) return found->second.buffer;
    UploadedClip uploaded{.clip = clip};
    const std::size_t bytes = clip->Samples().size() * sizeof(std::int16_t);
    if (bytes > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max())) {
        Log::Warning("audio: clip '" + clip->Name() + "' is too long for one OpenAL buffer; split it");
    } else {
        alGetError();  // what an earlier call left behind is not this upload's
        alGenBuffers(1, &uploaded.buffer);
        const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(uploaded.buffer, format, clip->Samples().data(), static_cast<ALsizei>(bytes),
                     clip->SampleRateHz());
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            // Web Audio refuses buffers at rates it does not play (browsers take at least 8 to 96 kHz).
            Log::Warning("audio: cannot upload clip '" + clip->Name() + "' (" + std::to_string(clip->SampleRateHz()) +
                         " Hz) to Web Audio: " + AlErrorName(error) + "; it is not played");
            alDeleteBuffers(1, &uploaded.buffer);
            uploaded.buffer = 0;
        }
    }
    return buffers_.emplace(clip.get(), std::move(uploaded)).first->second.buffer;
}

void OpenAlAudioBackend::Prepare(const AudioClipRef& clip) {
    if (open_ && clip && clip->FrameCount() > 0) BufferFor(clip);
}

int OpenAlAudioBackend::FreeVoice() {
    for (std::size_t voice = 0; voice < voices_.size(); ++voice) {
        if (voices_[voice].owner == kNoAudioSource) return static_cast<int>(voice);
    }
    if (voices_.size() >= static_cast<std::size_t>(kMaxVoices)) {
        if (!warnedVoicesFull_) {
            warnedVoicesFull_ = true;
            Log::Warning("audio: all " + std::to_string(kMaxVoices) +
                         " voices are busy; a sound was dropped (fewer overlapping plays help)");
        }
        return -1;
    }
    Voice voice;
    alGetError();
    alGenSources(1, &voice.alSource);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        Log::Warning("audio: cannot make an OpenAL source: " + AlErrorName(error));
        return -1;
    }
    // Unspatialised, a mono clip plays centred at its full level, as on the desktop's mixer; a
    // panner at the listener's own position would take 3 dB off both sides.
    alSourcei(voice.alSource, kSourceSpatialize, AL_FALSE);
    voices_.push_back(voice);
    return static_cast<int>(voices_.size() - 1);
}

void OpenAlAudioBackend::Release(Voice& voice) {
    alSourceStop(voice.alSource);
    alSourcei(voice.alSource, AL_BUFFER, 0);  // a source holding a buffer keeps it from deletion
    voice.owner = kNoAudioSource;
}

void OpenAlAudioBackend::ApplyGain(const Voice& voice, const Source& source) {
    alSourcef(voice.alSource, AL_GAIN, Gain(source.muted, source.volume * voice.volumeScale));
}

void OpenAlAudioBackend::ApplyGains(AudioSourceId id, const Source& source) {
    for (const Voice& voice : voices_) {
        if (voice.owner == id) ApplyGain(voice, source);
    }
}

int OpenAlAudioBackend::Start(AudioSourceId id, const Source& source, const AudioClipRef& clip, ALuint buffer,
                              bool loop, float volumeScale, bool oneShot) {
    const int index = FreeVoice();
    if (index < 0) return -1;
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    voice.owner = id;
    voice.play = nextPlay_++;
    voice.volumeScale = volumeScale;
    voice.oneShot = oneShot;
    voice.clipSeconds = clip->LengthSeconds();
    voice.lockedSeconds = 0.0;
    alGetError();
    alSourcei(voice.alSource, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ApplyGain(voice, source);  // before it is scheduled
    alSourcePlay(voice.alSource);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        Log::Warning("audio: cannot play clip '" + clip->Name() + "' on OpenAL: " + AlErrorName(error));
        Release(voice);
        return -1;
    }
    return index;
}

void OpenAlAudioBackend::EndClipVoice(AudioSourceId id, Source& source) {
    if (const int voice = ClipVoice(id); voice >= 0) Release(voices_[static_cast<std::size_t>(voice)]);
    source.clipVoice = -1;
}

// --- playback ------------------------------------------------------------------------------------
void OpenAlAudioBackend::Play(AudioSourceId id, const AudioClipRef& clip, bool loop) {
    Source* source = Find(id);
    if (source == nullptr || !open_) return;
    EndClipVoice(id, *source);
    if (!clip || clip->FrameCount() == 0) return;
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return;
    const int voice = Start(id, *source, clip, buffer, loop, 1.0f, false);
    if (voice < 0) return;
    source->clipVoice = voice;
    source->clipPlay = voices_[static_cast<std::size_t>(voice)].play;
}

void OpenAlAudioBackend::Pause(AudioSourceId id) {
    const int voice = ClipVoice(id);
    if (voice >= 0 && VoiceState(voice) == AL_PLAYING) alSourcePause(voices_[static_cast<std::size_t>(voice)].alSource);
}

void OpenAlAudioBackend::UnPause(AudioSourceId id) {
    const int voice = ClipVoice(id);
    // Playing a paused AL source goes on from where it paused.
    if (voice >= 0 && VoiceState(voice) == AL_PAUSED) alSourcePlay(voices_[static_cast<std::size_t>(voice)].alSource);
}

void OpenAlAudioBackend::Stop(AudioSourceId id) {
    if (Source* source = Find(id)) EndClipVoice(id, *source);
}

bool OpenAlAudioBackend::IsPlaying(AudioSourceId id) const {
    const int voice = ClipVoice(id);
    return voice >= 0 && VoiceState(voice) == AL_PLAYING;
}

void OpenAlAudioBackend::PlayOneShot(AudioSourceId id, const AudioClipRef& clip, float volumeScale) {
    const Source* source = Find(id);
    if (source == nullptr || !open_ || !clip || clip->FrameCount() == 0) return;
    if (const ALuint buffer = BufferFor(clip); buffer != 0) Start(id, *source, clip, buffer, false, volumeScale, true);
}

void OpenAlAudioBackend::SetMute(AudioSourceId id, bool muted) {
    Source* source = Find(id);
    if (source == nullptr) return;
    source->muted = muted;
    ApplyGains(id, *source);
}

void OpenAlAudioBackend::SetVolume(AudioSourceId id, float volume) {
    Source* source = Find(id);
    if (source == nullptr) return;
    source->volume = volume;
    ApplyGains(id, *source);
}

void OpenAlAudioBackend::SetOutputPaused(bool paused) {
    outputPaused_ = paused;
    if (!open_ || pauseDevice_ == nullptr) return;
    // Suspends (resumes) the AudioContext and stops (restarts) emscripten's scheduling timer;
    // each AL source keeps its own state. A repeated call is a no-op there.
    (paused ? pauseDevice_ : resumeDevice_)(device_);
}

void OpenAlAudioBackend::Advance(double realSeconds) {
    // Held, nothing moves: AL states stand still with the context's clock.
    if (!open_ || outputPaused_) return;
    const bool locked = ContextState() != WebAudioState::Running;
    const double elapsed = realSeconds > 0.0 ? realSeconds : 0.0;
    for (std::size_t index = 0; index < voices_.size(); ++index) {
        Voice& voice = voices_[index];
        if (voice.owner == kNoAudioSource) continue;
        // emscripten brings AL_SOURCE_STATE up to date on its scheduling timer (every 25 ms).
        if (VoiceState(static_cast<int>(index)) == AL_STOPPED) {
            Release(voice);
            continue;
        }
        if (locked && voice.oneShot) {
            voice.lockedSeconds += elapsed;
            if (voice.lockedSeconds >= voice.clipSeconds) Release(voice);
        }
    }
}

}  // namespace engine
