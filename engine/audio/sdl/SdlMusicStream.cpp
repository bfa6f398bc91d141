#include "engine/audio/sdl/SdlMusicStream.h"

#include "engine/audio/sdl/ClipWavReader.h"
#include "engine/audio/sdl/MixerLibrary.h"

namespace engine {

bool SdlMusicStream::Play(const AudioClipRef& clip, bool loop, int mixerVolume, std::string* error) {
    if (!clip) {
        *error = "no clip to stream";
        return false;
    }
    if (loadedClip_ != clip.get()) {
        Release();
        SDL_RWops* file = OpenClipAsWav(clip);
        // On success the music owns the reader (and through it the clip) and closes it when freed;
        // on failure the mixer closes it at once.
        Mix_Music* music = file != nullptr ? MixerLibrary::Get()->LoadMUSType_RW(file, MUS_WAV, 1) : nullptr;
        if (music == nullptr) {
            const char* reason = file != nullptr ? SDL_GetError() : SDL_GetError();
            *error = "cannot stream clip '" + clip->Name() + "': " + reason;
            return false;
        }
        music_ = music;
        loadedClip_ = clip.get();
    }
    MixerLibrary::Get()->VolumeMusic(mixerVolume);
    if (MixerLibrary::Get()->PlayMusic(music_, loop ? -1 : 1) != 0) {
        *error = "cannot play clip '" + clip->Name() + "' on the music stream: " + SDL_GetError();
        return false;
    }
    return true;
}

void SdlMusicStream::Pause() {
    if (IsPlaying()) MixerLibrary::Get()->PauseMusic();
}

void SdlMusicStream::Resume() {
    if (IsPaused()) MixerLibrary::Get()->ResumeMusic();
}

void SdlMusicStream::Halt() {
    if (music_ != nullptr) MixerLibrary::Get()->HaltMusic();
}

void SdlMusicStream::SetVolume(int mixerVolume) { MixerLibrary::Get()->VolumeMusic(mixerVolume); }

// Mix_PlayingMusic stays 1 while paused, so both are asked.
bool SdlMusicStream::IsPlaying() const {
    return music_ != nullptr && MixerLibrary::Get()->PlayingMusic() != 0 && MixerLibrary::Get()->PausedMusic() == 0;
}

bool SdlMusicStream::IsPaused() const {
    return music_ != nullptr && MixerLibrary::Get()->PlayingMusic() != 0 && MixerLibrary::Get()->PausedMusic() != 0;
}

void SdlMusicStream::Release() {
    if (music_ == nullptr) return;
    MixerLibrary::Get()->FreeMusic(music_);  // halts it first if it is the one playing
    music_ = nullptr;
    loadedClip_ = nullptr;
}

}  // namespace engine
