#pragma once
// A clip read as a RIFF/WAVE file without copying it: an SDL_RWops that serves a 44-byte PCM
// header and then the clip's own samples, for the SDL decoders that take a file (SDL2_mixer's
// music stream above all, which reads it a piece at a time on the audio thread).
//
//   SDL_RWops* file = OpenClipAsWav(clip);           // holds the clip until closed
//   Mix_Music* music = Mix_LoadMUS_RW(file, 1);      // the mixer closes it with the music
//
// Read-only and seekable; the clip is immutable, so the reader may be used from another thread
// than the one that opened it (one thread at a time). nullptr when the clip is empty or too long
// for a WAV file (4 GiB of samples), with SDL_GetError() saying which.

#include <SDL_rwops.h>

#include "engine/audio/AudioClip.h"

namespace engine {

inline constexpr int kWavHeaderBytes = 44;

SDL_RWops* OpenClipAsWav(AudioClipRef clip);  // close with SDL_RWclose (or hand it to SDL to close)

}  // namespace engine
