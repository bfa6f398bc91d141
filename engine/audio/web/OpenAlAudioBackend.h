#pragma once
// The browser's audio back end: emscripten's OpenAL, which plays through Web Audio (link with
// -lopenal). Every play is an AL source ("voice") from one pool: a source's clip voice takes one,
// each one-shot another. The pool grows one voice at a time as plays overlap, up to kMaxVoices;
// past that a play is dropped (logged once). Voices whose play has ended are taken back in
// Advance, once a frame. Each clip is uploaded once into an AL buffer (Web Audio converts it to
// float at the clip's own rate and resamples it as it plays) and kept, by clip identity, for the
// next play; the music is one looping buffer. Prepare uploads a clip ahead of its first play.
// Mute and volume are each voice's gain, live.
//
// Holding the output (SetOutputPaused) pauses the AL device (ALC_SOFT_pause_device: emscripten's
// alcSuspendContext does nothing): the AudioContext is suspended and its clock stops, so every
// voice stands where it is with its own paused flag, and plays started while held are scheduled
// at the stopped clock, sounding from their start on release.
//
// Browsers start an AudioContext "suspended" until the page gets a user gesture. Opening installs
// listeners on document (touchstart, touchend, mousedown, keydown) that resume the context when
// it is not running; touchend is there because mobile Chrome counts it, not touchstart, as a
// gesture. They stay for the page's life (see WebAudioPageHooks.cpp), and a gesture while the
// output is held leaves the context suspended. While the browser keeps the context locked, each
// one-shot counts its own length down in real time and is taken back at its end, so sounds from
// before the first gesture neither fill the pool nor burst out together when it comes; clip
// voices (the music) wait and start from their beginning.
//
// For the page and the browser tests, opening also sets on the emscripten Module object:
//   Module.swerveAudioState()   'running', 'suspended', 'interrupted', 'closed', or 'none'
//                               (no back end open)
//   Module.swerveResumeAudio()  what a gesture does; call it from a page's own gesture handler
// They read emscripten's AL object by name: do not link with --closure 1.
//
// LoadClip is AudioBackend's (AudioClip::LoadWav, which the browser build refuses). One instance
// at a time: the gesture hooks and the AL current context are the page's. Main thread only.

#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/web/WebAudioPageHooks.h"

namespace engine {

class OpenAlAudioBackend final : public AudioBackend {
public:
    // Web Audio mixes every playing node on the page's audio thread; phones run out of it well
    // before a desktop mixer's channel count.
    static constexpr int kMaxVoices = 128;

    OpenAlAudioBackend();
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    bool IsOpen() const { return open_; }  // false: no Web Audio on this page, sounds are not played
    WebAudioState ContextState() const;    // the AudioContext's, now
    int VoiceCount() const { return static_cast<int>(voices_.size()); }  // AL sources made so far
    int BusyVoiceCount() const;            // voices holding a play (ended ones until the next Advance)
    std::size_t UploadedClipCount() const { return buffers_.size(); }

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
    bool OutputPaused() const override { return outputPaused_; }
    void Prepare(const AudioClipRef& clip) override;  // uploads it now: the AL context opens at once
    void Advance(double realSeconds) override;  // takes back ended voices

private:
    // A pooled AL source and who plays on it; `play` tells this play from a later one on it.
    struct Voice {
        ALuint alSource = 0;
        AudioSourceId owner = kNoAudioSource;
        std::uint64_t play = 0;
        float volumeScale = 1.0f;
        bool oneShot = false;
        double clipSeconds = 0.0;
        double lockedSeconds = 0.0;  // real time spent while the browser held the context locked
    };
    struct Source {
        bool muted = false;
        float volume = 1.0f;
        int clipVoice = -1;
        std::uint64_t clipPlay = 0;
    };
    struct UploadedClip {
        AudioClipRef clip;   // keeps the key's clip alive as long as its buffer
        ALuint buffer = 0;   // 0: the upload failed (logged once), the clip is not played
    };
    using DevicePauseFunction = void (*)(ALCdevice*);

    Source* Find(AudioSourceId source);
    int ClipVoice(AudioSourceId id) const;  // -1: no clip voice (never played, stopped, ended)
    ALint VoiceState(int voice) const;      // AL_PLAYING, AL_PAUSED, AL_STOPPED, AL_INITIAL
    void EndClipVoice(AudioSourceId id, Source& source);
    ALuint BufferFor(const AudioClipRef& clip);
    int FreeVoice();  // grows the pool when all are busy; -1 at the cap
    int Start(AudioSourceId id, const Source& source, const AudioClipRef& clip, ALuint buffer, bool loop,
              float volumeScale, bool oneShot);
    void Release(Voice& voice);  // stops it and hands it back to the pool
    void ApplyGain(const Voice& voice, const Source& source);
    void ApplyGains(AudioSourceId id, const Source& source);

    bool open_ = false;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    int contextJsId_ = 0;  // the context's id in emscripten's AL object, which the page hooks read
    DevicePauseFunction pauseDevice_ = nullptr;
    DevicePauseFunction resumeDevice_ = nullptr;
    bool outputPaused_ = false;
    bool warnedVoicesFull_ = false;
    std::vector<Voice> voices_;
    std::unordered_map<AudioSourceId, Source> sources_;
    std::unordered_map<const AudioClip*, UploadedClip> buffers_;
    std::uint64_t nextPlay_ = 1;
    AudioSourceId nextId_ = 1;
};

}  // namespace engine
