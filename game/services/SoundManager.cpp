#include "game/services/SoundManager.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"

namespace VantryGames {
namespace {
constexpr int kMaxCountedPlays = 7;
constexpr double kCountedShareOfClip = 0.7;  // a play stops counting after 70 % of its clip
}  // namespace

engine::AudioSource* SoundManager::AudioSource() {
    if (engine::AudioSource* cached = audioSource.Get()) return cached;
    engine::AudioSource* found = GetComponent<engine::AudioSource>();
    if (found == nullptr) found = &Owner().AddComponent<engine::AudioSource>();
    audioSource = found;
    return found;
}

bool SoundManager::IsMuted() const { return engine::PlayerStore().GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED; }

bool SoundManager::IsMusicOff() const { return engine::PlayerStore().GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF; }

void SoundManager::Start() {
    SetMute(IsMuted());
    // Effects play in the middle of a run, where a first play must not make the device's copy of
    // its clip. The music is left out: it starts with a run, and on the desktop it streams, where
    // a copy of it whole would be megabytes.
    for (const Sound* effect : {&button, &coin, &healing, &hitCar, &rewarded, &unlock, &tick}) {
        AudioSource()->Prepare(effect->clip);
    }
}

bool SoundManager::IsSlot(const Sound* sound) const {
    for (const Sound* slot : {&background, &button, &coin, &healing, &hitCar, &rewarded, &unlock, &tick}) {
        if (slot == sound) return true;
    }
    return false;
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // The routine keeps a pointer to the slot, which lives exactly as long as the routine may.
    assert(IsSlot(&sound) && "PlaySound takes one of the SoundManager's own slots (coin, button, ...)");
    if (!IsSlot(&sound)) return;
    StartRoutine(CRPlaySound(&sound, autoScaleVolume, maxVolumeScale));
}

engine::Routine SoundManager::CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale) {
    if (sound->simultaneousPlayCount >= kMaxCountedPlays) co_return;
    const CountedPlay counted(*sound);
    float volumeScale = maxVolumeScale;
    if (autoScaleVolume && sound->simultaneousPlayCount >= 1) {
        volumeScale = maxVolumeScale / static_cast<float>(sound->simultaneousPlayCount);
    }
    AudioSource()->PlayOneShot(sound->clip, volumeScale);
    const double clipSeconds = sound->clip ? sound->clip->LengthSeconds() : 0.0;
    co_await engine::WaitForSeconds(kCountedShareOfClip * clipSeconds);
}

void SoundManager::PlayMusic(Sound& music, bool loop) {
    if (IsMusicOff()) return;
    engine::AudioSource* source = AudioSource();
    source->clip = music.clip;
    source->loop = loop;
    source->Play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    if (musicState != PlayingState::Playing) return;
    AudioSource()->Pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) return;
    AudioSource()->UnPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    AudioSource()->Stop();
    musicState = PlayingState::Stopped;
}

void SoundManager::ToggleMute() {
    const bool isMuted = !IsMuted();
    engine::PlayerStore().SetInt(MUTE_PREF_KEY, isMuted ? MUTED : UN_MUTED);
    if (MuteStatusChanged.HasHandlers()) MuteStatusChanged.Raise(isMuted);
    SetMute(isMuted);
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        engine::PlayerStore().SetInt(MUSIC_PREF_KEY, MUSIC_ON);
        if (musicState == PlayingState::Paused) ResumeMusic();
        if (MusicStatusChanged.HasHandlers()) MusicStatusChanged.Raise(true);
    } else {
        engine::PlayerStore().SetInt(MUSIC_PREF_KEY, MUSIC_OFF);
        if (musicState == PlayingState::Playing) PauseMusic();
        if (MusicStatusChanged.HasHandlers()) MusicStatusChanged.Raise(false);
    }
}

void SoundManager::SetMute(bool isMuted) { AudioSource()->SetMute(isMuted); }

}  // namespace VantryGames
