#pragma once
// The device audio back end on SDL2_mixer. Short sounds are mixer channels: a source's clip
// voice takes one channel, each one-shot another, so a generated clip and a decoded file play the
// same way and a source's mute silences all its channels while they keep running (their volume
// goes to 0). Channels grow from 16 up to 256 as plays overlap; past that a one-shot is dropped
// (logged once).
//
// Long clips stream. A clip voice (Play) of a clip that lasts kStreamedClipSeconds or more (the
// music) plays through SDL2_mixer's one music stream, which reads the clip as it mixes it instead
// of holding it whole in the device format; mute, volume, pause and stop act on it as on a
// channel. There is one stream: when another source plays a long clip it takes the stream over
// and the first source's clip voice ends (IsPlaying false, as if it had been stopped). Shorter
// clip voices and every one-shot (one-shots overlap, the stream cannot) are chunks: converted
// once to the device format at their exact size, or played in place when the clip is already in
// it (LoadClip's clips are), and kept for the next play. Prepare makes a clip's chunk ahead of its
// first play; a clip prepared while the device is still opening gets its chunk at the first frame
// after it opened (Advance) or by the first play, whichever comes first: preparing never waits.
//
// Opening: the default device at 44.1 kHz, 16-bit stereo. When that fails (no sound card: ALSA
// refuses) it opens SDL's silent "dummy" driver instead and logs one "audio: ..." line; when even
// that fails every call is a no-op. ALSA's own messages during the open are held back (they
// went to standard error, nine lines without a card) and the one line says what they meant.
// The constructor starts SDL's audio subsystem and returns; the device opens on a worker thread
// (without a card the fall-back alone waits about 100 ms for ALSA's device-watching thread), so
// the game's first frame need not wait for it. Every call that needs the device waits until it
// is open, so a play asked for meanwhile starts then, and reads as playing at once; creating a
// source and setting its mute or volume do not wait. The log line is written at the first frame
// after the device opened (Advance), or by the first call that waits for it. One instance at a time: the mixer is process-wide.
//
// Holding the output (SetOutputPaused) pauses the SDL device the mixer opened: the mixer is not
// called meanwhile, so every channel and the stream keep their places and their own pause flags,
// and plays started while held sound from their start once released.

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/sdl/SdlMusicStream.h"

namespace engine {

class SdlMixerAudioBackend final : public AudioBackend {
public:
    static constexpr int kOutputRateHz = 44100;
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 256;
    static constexpr double kStreamedClipSeconds = 5.0;  // clip voices this long or longer stream

    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool IsOpen() const;                   // false: no driver at all, sounds are not played
    SDL_AudioDeviceID DeviceId() const;    // the mixer's SDL device; 0 when closed
    std::string DriverName() const;        // SDL's audio driver in use ("alsa", "dummy", ...)
    int ChannelCount() const;
    bool IsStreaming(AudioSourceId source) const { return streamOwner_ == source && source != kNoAudioSource; }
    // Bytes of device-format copies held for chunks (clips already in that format add nothing).
    std::size_t ConvertedChunkBytes() const { return convertedChunkBytes_; }

    AudioSourceId CreateSource(bool muted, float volume) override;
    void DestroySource(AudioSourceId source) override;
    void Play(AudioSourceId source, const AudioClipRef& clip, bool loop) override;
    void Pause(AudioSourceId source) override;
    void UnPause(AudioSourceId source) override;
    void Stop(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    void PlayOneShot(AudioSourceId source, const AudioClipRef& clip, float volumeScale) override;
    void SetMute(AudioSourceId source, bool muted) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetOutputPaused(bool paused) override;
    void Prepare(const AudioClipRef& clip) override;
    // Logs how the device opened, once it has, and makes the chunks prepared until then.
    void Advance(double realSeconds) override;
    bool OutputPaused() const override { return outputPaused_; }
    // WAV, Ogg, ... decoded by the mixer into the device format; the clip holds the only copy.
    AudioClipRef LoadClip(const std::filesystem::path& file) override;

private:
    // Who plays on a channel; `play` tells this play from a later one on the same channel.
    struct Channel {
        AudioSourceId owner = kNoAudioSource;
        std::uint64_t play = 0;
        float volumeScale = 1.0f;
    };
    struct Source {
        bool muted = false;
        float volume = 1.0f;
        int clipChannel = -1;
        std::uint64_t clipPlay = 0;
    };
    struct CachedChunk {
        AudioClipRef clip;                         // keeps the key's clip alive as long as its chunk
        std::vector<std::int16_t> deviceSamples;   // what the chunk plays, unless it plays the clip's own
        Mix_Chunk* chunk = nullptr;
    };

    struct Opening;
    void OpenDevice();           // on the worker thread
    void WaitUntilOpen() const;  // joins the worker and writes its log lines
    void FinishOpening();        // WaitUntilOpen, then the chunks of clips prepared meanwhile
    bool StillOpening() const { return opening_ != nullptr; }
    Source* Find(AudioSourceId source);
    int ClipChannel(AudioSourceId id, const Source& source) const;  // -1: the clip voice is gone
    int ClipChannel(AudioSourceId id) const;                         // -1 also for an unknown source
    void EndClipVoice(AudioSourceId id, Source& source);              // stream or channel
    bool StartStream(AudioSourceId id, const Source& source, const AudioClipRef& clip, bool loop);
    Mix_Chunk* ChunkFor(const AudioClipRef& clip);
    int FreeChannel();  // grows the channel count when all are busy; -1 at the cap
    int Start(AudioSourceId id, const Source& source, Mix_Chunk* chunk, int loops, float volumeScale);
    void ApplyVolume(int channel, const Source& source);
    void ApplyVolumes(AudioSourceId id, const Source& source);  // its channels and the stream it owns

    mutable std::unique_ptr<Opening> opening_;  // until the device is open (or has failed to)
    bool subsystemStarted_ = false;
    bool startedOnDummy_ = false;  // SDL's own choice of driver did not start
    std::string startError_;
    bool open_ = false;
    SDL_AudioDeviceID device_ = 0;
    bool outputPaused_ = false;
    bool warnedChannelsFull_ = false;
    std::vector<Channel> channels_;
    std::unordered_map<AudioSourceId, Source> sources_;
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
    std::size_t convertedChunkBytes_ = 0;
    std::vector<AudioClipRef> preparedWhileOpening_;  // chunks to make once the device is open
    SdlMusicStream stream_;
    AudioSourceId streamOwner_ = kNoAudioSource;  // whose clip voice the stream is
    std::uint64_t nextPlay_ = 1;
    AudioSourceId nextId_ = 1;
};

}  // namespace engine
