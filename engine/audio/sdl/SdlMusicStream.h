#pragma once
// SDL2_mixer's one music stream playing a clip: the mixer reads the clip as a WAV file (see
// ClipWavReader.h) a piece at a time and converts each piece as it mixes it, so a long clip costs
// a few kilobytes of buffers instead of its whole length in the device format.
//
//   SdlMusicStream stream;                        // only while the mixer is open
//   std::string error;
//   if (!stream.Play(clip, true, MIX_MAX_VOLUME / 2, &error)) Log::Warning("audio: " + error);
//   stream.Pause();  stream.Resume();  stream.Halt();
//   stream.Release();                            // before Mix_CloseAudio
//
// The clip last played stays loaded (and alive) until another clip is played or Release, so a
// restart of the same music loads nothing. The mixer has one stream for the whole process: keep
// one SdlMusicStream (the device back end owns it). Main thread only.

#include <SDL_mixer.h>

#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class SdlMusicStream {
public:
    SdlMusicStream() = default;
    ~SdlMusicStream() { Release(); }
    SdlMusicStream(const SdlMusicStream&) = delete;
    SdlMusicStream& operator=(const SdlMusicStream&) = delete;

    // From the clip's start, replacing whatever the stream played; false (and *error) if the
    // mixer cannot read the clip. mixerVolume is 0..MIX_MAX_VOLUME.
    bool Play(const AudioClipRef& clip, bool loop, int mixerVolume, std::string* error);
    void Pause();   // no-op unless playing
    void Resume();  // no-op unless paused
    void Halt();
    void SetVolume(int mixerVolume);
    bool IsPlaying() const;  // sounding: started, not paused, not at the end of a single play
    bool IsPaused() const;
    void Release();  // halts and frees the loaded clip

private:
    Mix_Music* music_ = nullptr;
    const AudioClip* loadedClip_ = nullptr;  // kept alive by music_'s reader
};

}  // namespace engine
