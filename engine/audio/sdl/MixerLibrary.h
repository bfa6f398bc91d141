#pragma once
// SDL2_mixer, loaded when the sound device opens instead of when the game starts: with its
// decoders and their dependencies it brings fourteen libraries nothing else of the game loads,
// and loading them was a good part of the time before the first frame. SdlMixerAudioBackend loads it on its
// worker thread; every mixer call goes through the table.
//
//   if (const MixerLibrary* mixer = MixerLibrary::Load(&error)) mixer->OpenAudioDevice(...);
//   MixerLibrary::Get()->PlayChannel(channel, chunk, 0);   // once Load has succeeded
//
// SDL_mixer.h still gives the types (Mix_Chunk, Mix_Music, MIX_MAX_VOLUME); its error text is
// SDL's (Mix_GetError is SDL_GetError).

#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&::Mix_LoadWAV) LoadWAV;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_Paused) Paused;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_LoadMUSType_RW) LoadMUSType_RW;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_PauseMusic) PauseMusic;
    decltype(&::Mix_ResumeMusic) ResumeMusic;
    decltype(&::Mix_PausedMusic) PausedMusic;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
    decltype(&::Mix_VolumeMusic) VolumeMusic;

    // Loads the library once (any thread; later calls return the same table). nullptr, with
    // *error saying why, when it or one of its functions cannot be found.
    static const MixerLibrary* Load(std::string* error);
    static const MixerLibrary* Get();  // the loaded table, or nullptr before a successful Load
};

}  // namespace engine
