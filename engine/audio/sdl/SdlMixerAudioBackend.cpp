// The SDL2_mixer sound device. Sections (search for "// ---"):
//   helpers       volumes, the device ids, ALSA's messages held back, one attempt to open
//   opening       the worker thread that opens the device, waiting for it, closing
//   sources       sources, their channels and chunks
//   playback      play, pause, stop, one-shots, mute and volume, the output paused
//   clips         loading a clip
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <utility>

#include "engine/audio/sdl/DeviceFormatConversion.h"
#include "engine/audio/sdl/MixerLibrary.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
int instanceCount = 0;

// --- helpers -------------------------------------------------------------------------------------
int MixerVolume(bool muted, float level) {
    return muted ? 0 : static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// SDL 2 numbers its open devices 1..16; an id that is not open reads as stopped.
constexpr SDL_AudioDeviceID kMaxAudioDeviceIds = 16;

std::vector<bool> OpenDeviceIds() {
    std::vector<bool> open(kMaxAudioDeviceIds + 1, false);
    for (SDL_AudioDeviceID id = 1; id <= kMaxAudioDeviceIds; ++id) {
        open[id] = SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
    }
    SDL_ClearError();  // each id that is not open left "Invalid audio device ID" behind
    return open;
}

// ALSA prints each step of a failed open to standard error ("ALSA lib confmisc.c:855:
// (parse_card) cannot find card '0'" and eight more lines on a machine without a sound card).
// While the device opens its messages are kept here instead, and the first one goes into the
// game's own line. A handler, not another driver order: SDL still prefers ALSA wherever a card
// exists, and only ALSA's library output is held back.
struct AlsaMessages {
    std::string first;
    int count = 0;
    std::string aboutTheCard;  // the last "cannot find card '0'" or "Cannot get card index for 42"
};
AlsaMessages* heldAlsaMessages = nullptr;
std::mutex heldAlsaMessagesMutex;  // SDL's device-watching thread talks to ALSA too

void HoldAlsaMessage(const char* /*file*/, int /*line*/, const char* function, int /*err*/, const char* format, ...) {
    if (format == nullptr) return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const std::lock_guard lock(heldAlsaMessagesMutex);
    if (heldAlsaMessages == nullptr) return;
    // Device listing names cards by unexpanded variables ("cannot find card '$CARD'"): not worth saying.
    const bool aboutACard = std::strstr(text, "find card") != nullptr || std::strstr(text, "card index") != nullptr;
    if (aboutACard && std::strchr(text, '$') == nullptr) {
        heldAlsaMessages->aboutTheCard = text;
    }
    if (heldAlsaMessages->count++ == 0) heldAlsaMessages->first = std::string(function != nullptr ? function : "alsa") + ": " + text;
}

// Holds ALSA's messages for one scope (the library is SDL's, loaded or not: the handler is
// process-wide and outlives the open only until the scope ends).
class AlsaMessageHold {
public:
    AlsaMessageHold() {
        {
            const std::lock_guard lock(heldAlsaMessagesMutex);
            heldAlsaMessages = &messages_;
        }
        snd_lib_error_set_handler(&HoldAlsaMessage);
    }
    ~AlsaMessageHold() {
        snd_lib_error_set_handler(nullptr);  // ALSA's default: print to standard error
        const std::lock_guard lock(heldAlsaMessagesMutex);
        heldAlsaMessages = nullptr;
    }
    AlsaMessageHold(const AlsaMessageHold&) = delete;
    AlsaMessageHold& operator=(const AlsaMessageHold&) = delete;
    AlsaMessages Messages() const {
        const std::lock_guard lock(heldAlsaMessagesMutex);
        return messages_;
    }

private:
    AlsaMessages messages_;
};

// *device is the id of the device the mixer opened, 0 when it cannot be told apart.
bool TryOpen(std::string& error, SDL_AudioDeviceID* device) {
    *device = 0;
    const std::vector<bool> openBefore = OpenDeviceIds();
    // No format changes allowed: SDL converts, so every chunk is 16-bit stereo at kOutputRateHz.
    if (MixerLibrary::Get()->OpenAudioDevice(SdlMixerAudioBackend::kOutputRateHz, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = SDL_GetError();
        return false;
    }
    // The mixer keeps its device's id to itself; it is the one that opened just now (and it
    // starts it playing, so it no longer reads as stopped).
    const std::vector<bool> openAfter = OpenDeviceIds();
    for (SDL_AudioDeviceID id = 1; id <= kMaxAudioDeviceIds; ++id) {
        if (openAfter[id] && !openBefore[id]) {
            *device = id;
            break;
        }
    }
    return true;
}

}  // namespace

// ALSA's messages held from the audio subsystem's start until the device is open.
struct SdlMixerAudioBackend::Opening {
    AlsaMessageHold alsa;
    // An SDL thread, not a std::thread: SDL frees the per-thread error text it keeps only for
    // threads of its own.
    SDL_Thread* worker = nullptr;
    std::atomic<bool> done{false};  // OpenDevice has returned: joining will not wait
    std::vector<std::pair<LogLevel, std::string>> lines;  // logged by the main thread once open
};

// --- opening -------------------------------------------------------------------------------------
SdlMixerAudioBackend::SdlMixerAudioBackend() : opening_(std::make_unique<Opening>()) {
    assert(instanceCount == 0 && "one SdlMixerAudioBackend at a time: the mixer is process-wide");
    ++instanceCount;
    // SDL's subsystem start is not thread-safe, so it is done here, on the caller's thread; it
    // is quick. Opening the device can take long (without a card, falling back waits for ALSA's
    // device-watching thread to end, about 100 ms), so that runs on a worker thread, and every
    // call that needs the device waits for it (WaitUntilOpen).
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystemStarted_ = true;
    } else {
        // No driver started (SDL_AUDIODRIVER names none that works): the silent one, at once,
        // as nothing is running yet that would have to stop. The environment would win over a
        // normal hint.
        startError_ = SDL_GetError();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!subsystemStarted_) startError_ += std::string("; 'dummy': ") + SDL_GetError();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        startedOnDummy_ = true;
    }
    auto open = [](void* backend) {
        auto& self = *static_cast<SdlMixerAudioBackend*>(backend);
        self.OpenDevice();
        self.opening_->done.store(true, std::memory_order_release);
        return 0;
    };
    opening_->worker = SDL_CreateThread(open, "swerve-audio-open", this);
    if (opening_->worker == nullptr) OpenDevice();  // no thread to be had: open here
}

// On the worker thread: touches only the audio driver's state and this back end's, which the
// main thread leaves alone until WaitUntilOpen has joined.
void SdlMixerAudioBackend::OpenDevice() {
    auto log = [&](LogLevel level, std::string line) { opening_->lines.emplace_back(level, std::move(line)); };
    if (!subsystemStarted_) {
        log(LogLevel::Error, "audio: no sound driver started (" + startError_ + "); sounds are not played");
        return;
    }
    std::string libraryError;
    if (MixerLibrary::Load(&libraryError) == nullptr) {
        log(LogLevel::Error, "audio: " + libraryError + "; sounds are not played (install SDL2_mixer)");
        return;
    }
    std::string deviceError = startError_;
    if (!startedOnDummy_) open_ = TryOpen(deviceError, &device_);
    const AlsaMessages messages = opening_->alsa.Messages();
    const std::string& alsaSaid = messages.first;
    if (open_ && !alsaSaid.empty()) log(LogLevel::Debug, "audio: the device opened after ALSA said " + alsaSaid);
    if (!open_) {
        std::string dummyError;
        if (!startedOnDummy_) {
            // The driver's own quit and start, not the subsystem's: SDL's subsystem counts are
            // the main thread's, and the subsystem stays started throughout.
            SDL_AudioQuit();
            if (SDL_AudioInit("dummy") != 0) dummyError = SDL_GetError();
        }
        if (dummyError.empty()) open_ = TryOpen(dummyError, &device_);
        const std::string why = deviceError + (alsaSaid.empty() ? "" : "; ALSA: " + alsaSaid);
        if (open_ && !messages.aboutTheCard.empty()) {
            log(LogLevel::Warning, "audio: no sound card answers (ALSA: " + messages.aboutTheCard +
                                       "), so the game plays silently on SDL's 'dummy' driver");
        } else if (open_) {
            log(LogLevel::Warning, "audio: no sound device opened (" + why + "); playing silently on SDL's 'dummy' driver");
        } else {
            log(LogLevel::Error, "audio: no sound device opened (" + why + ") and no 'dummy' driver (" + dummyError +
                                     "); sounds are not played");
        }
    }
    if (open_) {
        MixerLibrary::Get()->AllocateChannels(kInitialChannels);
        channels_.resize(kInitialChannels);
        if (device_ == 0) {
            log(LogLevel::Warning, "audio: the mixer's output device could not be found among SDL's open devices; sound "
                                   "will play on while the game is out of sight");
        }
    }
}

void SdlMixerAudioBackend::Advance(double /*realSeconds*/) {
    // The first frame after the device opened says how it went, whether or not anything has
    // played yet, and makes what was prepared meanwhile: a scene that loads while the device
    // opens plays its first sounds without making anything.
    if (opening_ != nullptr && !opening_->done.load(std::memory_order_acquire)) return;
    FinishOpening();
}

void SdlMixerAudioBackend::WaitUntilOpen() const {
    if (opening_ == nullptr) return;
    if (opening_->worker != nullptr) SDL_WaitThread(opening_->worker, nullptr);
    const std::unique_ptr<Opening> done = std::move(opening_);  // lets ALSA's messages go
    for (const auto& [level, line] : done->lines) Log::Write(level, line);
}

void SdlMixerAudioBackend::FinishOpening() {
    WaitUntilOpen();
    if (preparedWhileOpening_.empty()) return;
    for (const AudioClipRef& clip : preparedWhileOpening_) ChunkFor(clip);
    preparedWhileOpening_.clear();
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    WaitUntilOpen();
    if (open_) {
        stream_.Release();
        MixerLibrary::Get()->HaltChannel(-1);  // no chunk may be freed while the mixer reads it
        for (auto& [clip, cached] : chunks_) MixerLibrary::Get()->FreeChunk(cached.chunk);
        MixerLibrary::Get()->CloseAudio();
    }
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    --instanceCount;
}

bool SdlMixerAudioBackend::IsOpen() const {
    WaitUntilOpen();
    return open_;
}

SDL_AudioDeviceID SdlMixerAudioBackend::DeviceId() const {
    WaitUntilOpen();
    return device_;
}

int SdlMixerAudioBackend::ChannelCount() const {
    WaitUntilOpen();
    return static_cast<int>(channels_.size());
}

std::string SdlMixerAudioBackend::DriverName() const {
    WaitUntilOpen();
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}

// --- sources -------------------------------------------------------------------------------------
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

int SdlMixerAudioBackend::ClipChannel(AudioSourceId id) const {
    auto found = sources_.find(id);
    return found != sources_.end() ? ClipChannel(id, found->second) : -1;
}

AudioSourceId SdlMixerAudioBackend::CreateSource(bool muted, float volume) {
    const AudioSourceId id = nextId_++;
    sources_[id] = Source{.muted = muted, .volume = volume};
    return id;
}

void SdlMixerAudioBackend::DestroySource(AudioSourceId source) {
    auto found = sources_.find(source);
    if (found == sources_.end()) return;
    if (StillOpening()) {  // nothing has played yet: every play waits for the device
        sources_.erase(found);
        return;
    }
    EndClipVoice(source, found->second);
    sources_.erase(found);
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {  // its one-shots
        if (channels_[channel].owner != source) continue;
        channels_[channel].owner = kNoAudioSource;
        if (open_) MixerLibrary::Get()->HaltChannel(static_cast<int>(channel));
    }
}

Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const AudioClipRef& clip) {
    if (!open_ || !clip || clip->FrameCount() == 0) return nullptr;
    if (auto found = chunks_.find(clip.get()); found != chunks_.end()) return found->second.chunk;
    CachedChunk cached;
    cached.clip = clip;
    std::span<const std::int16_t> samples = clip->Samples();
    if (!IsInDeviceFormat(*clip, kOutputRateHz)) {
        std::string error;
        cached.deviceSamples = ConvertToDeviceFormat(*clip, kOutputRateHz, &error);
        if (cached.deviceSamples.empty()) {
            Log::Warning("audio: " + error);
            return nullptr;
        }
        samples = cached.deviceSamples;
    }
    // The mixer counts a channel's bytes in an int.
    if (samples.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) / sizeof(std::int16_t)) {
        Log::Warning("audio: clip '" + clip->Name() + "' is too long for one mixer chunk; split it");
        return nullptr;
    }
    // The mixer only reads a chunk's samples, and they outlive it: the clip's are immutable and
    // deviceSamples keeps its buffer when the entry moves.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data()));
    cached.chunk = MixerLibrary::Get()->QuickLoad_RAW(bytes, static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    if (cached.chunk == nullptr) {
        Log::Warning("audio: cannot make a mixer chunk of clip '" + clip->Name() + "': " + SDL_GetError());
        return nullptr;
    }
    convertedChunkBytes_ += cached.deviceSamples.size() * sizeof(std::int16_t);
    return chunks_.emplace(clip.get(), std::move(cached)).first->second.chunk;
}

void SdlMixerAudioBackend::Prepare(const AudioClipRef& clip) {
    if (!clip || clip->FrameCount() == 0) return;
    if (StillOpening()) {
        if (std::find(preparedWhileOpening_.begin(), preparedWhileOpening_.end(), clip) == preparedWhileOpening_.end()) {
            preparedWhileOpening_.push_back(clip);
        }
        return;
    }
    ChunkFor(clip);
}

int SdlMixerAudioBackend::FreeChannel() {
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        if (MixerLibrary::Get()->Playing(static_cast<int>(channel)) == 0) return static_cast<int>(channel);  // paused counts as busy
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
    MixerLibrary::Get()->AllocateChannels(static_cast<int>(grown));
    channels_.resize(grown);
    return static_cast<int>(count);
}

void SdlMixerAudioBackend::ApplyVolume(int channel, const Source& source) {
    const float scaled = source.volume * channels_[static_cast<std::size_t>(channel)].volumeScale;
    MixerLibrary::Get()->Volume(channel, MixerVolume(source.muted, scaled));
}

void SdlMixerAudioBackend::ApplyVolumes(AudioSourceId id, const Source& source) {
    for (std::size_t channel = 0; channel < channels_.size(); ++channel) {
        if (channels_[channel].owner == id) ApplyVolume(static_cast<int>(channel), source);
    }
    if (IsStreaming(id)) stream_.SetVolume(MixerVolume(source.muted, source.volume));
}

int SdlMixerAudioBackend::Start(AudioSourceId id, const Source& source, Mix_Chunk* chunk, int loops,
                                float volumeScale) {
    const int channel = FreeChannel();
    if (channel < 0) return -1;
    Channel& entry = channels_[static_cast<std::size_t>(channel)];
    entry = Channel{.owner = id, .play = nextPlay_++, .volumeScale = volumeScale};
    ApplyVolume(channel, source);  // before the first sample is mixed
    if (MixerLibrary::Get()->PlayChannel(channel, chunk, loops) < 0) {
        Log::Warning(std::string("audio: cannot play on the mixer: ") + SDL_GetError());
        entry.owner = kNoAudioSource;
        return -1;
    }
    return channel;
}

void SdlMixerAudioBackend::EndClipVoice(AudioSourceId id, Source& source) {
    if (IsStreaming(id)) {
        stream_.Halt();
        streamOwner_ = kNoAudioSource;
    }
    if (const int channel = ClipChannel(id, source); channel >= 0) {
        MixerLibrary::Get()->HaltChannel(channel);
        channels_[static_cast<std::size_t>(channel)].owner = kNoAudioSource;
    }
    source.clipChannel = -1;
}

bool SdlMixerAudioBackend::StartStream(AudioSourceId id, const Source& source, const AudioClipRef& clip, bool loop) {
    // Whoever streamed before loses its clip voice here: the mixer has one stream.
    streamOwner_ = kNoAudioSource;
    std::string error;
    if (!stream_.Play(clip, loop, MixerVolume(source.muted, source.volume), &error)) {
        Log::Warning("audio: " + error + "; playing it from memory instead");
        return false;
    }
    streamOwner_ = id;
    return true;
}

// --- playback ------------------------------------------------------------------------------------
void SdlMixerAudioBackend::Play(AudioSourceId id, const AudioClipRef& clip, bool loop) {
    FinishOpening();
    Source* source = Find(id);
    if (source == nullptr || !open_) return;
    EndClipVoice(id, *source);
    if (!clip || clip->FrameCount() == 0) return;
    if (clip->LengthSeconds() >= kStreamedClipSeconds && StartStream(id, *source, clip, loop)) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return;
    const int channel = Start(id, *source, chunk, loop ? -1 : 0, 1.0f);
    if (channel < 0) return;
    source->clipChannel = channel;
    source->clipPlay = channels_[static_cast<std::size_t>(channel)].play;
}

void SdlMixerAudioBackend::Pause(AudioSourceId id) {
    FinishOpening();
    if (IsStreaming(id)) {
        stream_.Pause();
        return;
    }
    const int channel = ClipChannel(id);
    if (channel >= 0 && MixerLibrary::Get()->Playing(channel) != 0 && MixerLibrary::Get()->Paused(channel) == 0) MixerLibrary::Get()->Pause(channel);
}

void SdlMixerAudioBackend::UnPause(AudioSourceId id) {
    FinishOpening();
    if (IsStreaming(id)) {
        stream_.Resume();
        return;
    }
    const int channel = ClipChannel(id);
    if (channel >= 0 && MixerLibrary::Get()->Paused(channel) != 0) MixerLibrary::Get()->Resume(channel);
}

void SdlMixerAudioBackend::Stop(AudioSourceId id) {
    FinishOpening();
    if (Source* source = Find(id)) EndClipVoice(id, *source);
}

bool SdlMixerAudioBackend::IsPlaying(AudioSourceId id) const {
    WaitUntilOpen();
    if (IsStreaming(id)) return stream_.IsPlaying();
    const int channel = ClipChannel(id);
    return channel >= 0 && MixerLibrary::Get()->Playing(channel) != 0 && MixerLibrary::Get()->Paused(channel) == 0;
}

void SdlMixerAudioBackend::PlayOneShot(AudioSourceId id, const AudioClipRef& clip, float volumeScale) {
    FinishOpening();
    const Source* source = Find(id);
    if (source == nullptr) return;
    if (Mix_Chunk* chunk = ChunkFor(clip)) Start(id, *source, chunk, 0, volumeScale);
}

void SdlMixerAudioBackend::SetMute(AudioSourceId id, bool muted) {
    Source* source = Find(id);
    if (source == nullptr) return;
    source->muted = muted;
    if (!StillOpening()) ApplyVolumes(id, *source);  // else nothing plays yet
}

void SdlMixerAudioBackend::SetVolume(AudioSourceId id, float volume) {
    Source* source = Find(id);
    if (source == nullptr) return;
    source->volume = volume;
    if (!StillOpening()) ApplyVolumes(id, *source);
}

void SdlMixerAudioBackend::SetOutputPaused(bool paused) {
    FinishOpening();
    outputPaused_ = paused;
    // A paused device stops calling the mixer, so channels and the stream stand still where they
    // are, each with its own paused flag as its source left it. Once this returns the mixer is
    // not mixing: the device lock is held while the flag changes.
    if (open_ && device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

// --- clips ---------------------------------------------------------------------------------------
AudioClipRef SdlMixerAudioBackend::LoadClip(const std::filesystem::path& file) {
    FinishOpening();
    if (!open_) return AudioBackend::LoadClip(file);
    const std::string path = file.string();
    Mix_Chunk* chunk = MixerLibrary::Get()->LoadWAV(path.c_str());
    if (chunk == nullptr) {
        Log::Warning("audio: cannot load '" + path + "': " + SDL_GetError());
        return nullptr;
    }
    int rateHz = 0;
    Uint16 format = 0;
    int channels = 0;
    MixerLibrary::Get()->QuerySpec(&rateHz, &format, &channels);
    // The device was opened as 16-bit stereo without changes, so the chunk is in that form.
    const std::size_t frames = chunk->alen / (sizeof(std::int16_t) * 2);
    std::vector<std::int16_t> samples(frames * 2);
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
    MixerLibrary::Get()->FreeChunk(chunk);  // ChunkFor plays the clip's own samples: one copy, not two
    return AudioClip::FromSamples(file.stem().string(), rateHz, 2, std::move(samples));
}

}  // namespace engine
