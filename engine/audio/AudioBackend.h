#pragma once
// What plays sound: the interface between AudioSource components and a device. One back end is
// chosen at start-up and held by the AudioSubsystem; the game never talks to it directly.
//
//   SdlMixerAudioBackend   (sdl/)  a real device through SDL2_mixer, or SDL's silent "dummy"
//                                  driver when no device opens (the desktop build)
//   OpenAlAudioBackend     (web/)  emscripten's OpenAL on Web Audio (the browser build)
//   RecordingAudioBackend          no sound: records every call and simulates playback time
//                                  (tests and --headless)
//
// A back end knows sources by id. Each source has one clip voice (Play / Pause / UnPause /
// Stop act on it, music uses it) and any number of one-shots that overlap it and each other and
// always run to their end. Mute and volume act on everything the source plays, live: a muted
// source keeps playing, silently. The desktop's device streams long clip voices and has one
// stream, so there only one source at a time plays a long clip on its clip voice (the latest;
// see SdlMixerAudioBackend.h). The whole output can be held (SetOutputPaused) while the game is out
// of sight: everything stands still where it is, sources' own pauses included, and goes on from
// there when released. Prepare makes a clip ready to play ahead of time (while a scene loads),
// so that its first play does the same work as any later one. Main thread only.

#include <cstdint>
#include <filesystem>

#include "engine/audio/AudioClip.h"

namespace engine {

using AudioSourceId = std::uint32_t;
inline constexpr AudioSourceId kNoAudioSource = 0;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual AudioSourceId CreateSource(bool muted, float volume) = 0;  // volume 0..1
    virtual void DestroySource(AudioSourceId source) = 0;               // silences all it plays

    virtual void Play(AudioSourceId source, const AudioClipRef& clip, bool loop) = 0;  // from the start
    virtual void Pause(AudioSourceId source) = 0;    // the clip voice only; no-op unless playing
    virtual void UnPause(AudioSourceId source) = 0;  // continues where paused; no-op unless paused
    virtual void Stop(AudioSourceId source) = 0;     // the clip voice only; one-shots finish
    virtual bool IsPlaying(AudioSourceId source) const = 0;  // clip voice playing (false paused)
    // One play of the clip at volume × volumeScale, on top of whatever the source plays.
    virtual void PlayOneShot(AudioSourceId source, const AudioClipRef& clip, float volumeScale) = 0;
    virtual void SetMute(AudioSourceId source, bool muted) = 0;
    virtual void SetVolume(AudioSourceId source, float volume) = 0;
    // Holds (true) or releases (false) everything the back end plays, without touching any
    // source's state: IsPlaying reads as before, a clip voice its source paused stays paused on
    // release, and plays started while held begin when it is released.
    virtual void SetOutputPaused(bool paused) = 0;
    virtual bool OutputPaused() const = 0;

    // Makes now what a back end would make on the clip's first play (a copy in the device's
    // format, a buffer), so that no play of it creates anything. Harmless for nullptr, an empty
    // clip, or a clip prepared or played before. Never waits for the device: a back end whose
    // device is still opening does it once the device is open.
    virtual void Prepare(const AudioClipRef& clip) {}
    // Once per frame with the frame's real (unscaled) length: sound plays in real time.
    virtual void Advance(double realSeconds) {}
    // Decodes a sound file. The default reads WAV only; a device back end reads what its
    // decoders know (Ogg, ...). nullptr on failure, logged as "audio: cannot load ...".
    virtual AudioClipRef LoadClip(const std::filesystem::path& file) { return AudioClip::LoadWav(file); }
};

}  // namespace engine
