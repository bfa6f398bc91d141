#pragma once
// A component that plays sound: one clip voice (music, loops) and overlapping one-shots
// (effects), with a mute flag and a volume that act on both, live.
//
//   auto& source = object.AddComponent<AudioSource>();
//   source.clip = music;  source.loop = true;  source.Play();
//   source.PlayOneShot(coinClip, 0.5f);       // on top of the music, at half volume
//   source.SetMute(true);                     // both go silent and keep running
//   source.Prepare(coinClip);                 // while loading: the first play creates nothing
//
// Playback goes through the current engine's AudioSubsystem. A source only sounds while its
// object is active and it is enabled: playing an inactive source does nothing, and
// deactivating, disabling or destroying it silences everything it plays. Settings (clip,
// loop, mute, volume) are kept across that and are copied when a template is cloned.

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipRef clip;  // played by Play(); changing it does not affect a play in progress
    bool loop = false;  // read by Play()

    AudioSource() = default;
    AudioSource(const AudioSource& other);  // same settings, nothing playing

    void Play();     // clip from its start, replacing the previous play of the clip voice
    void Pause();    // the clip voice, keeping its position
    void UnPause();  // continues a paused clip voice where it was paused
    void Stop();     // the clip voice; one-shots play to their end
    bool IsPlaying() const;  // the clip voice is playing (false while paused or after its end)
    void PlayOneShot(const AudioClipRef& oneShotClip, float volumeScale = 1.0f);  // scale >= 0
    // Readies a clip for quick plays ahead of time (AudioBackend::Prepare), whether or not the
    // source is active: call it while loading for clips played in play. A long clip voice (music)
    // streams on the desktop and gains nothing from it.
    void Prepare(const AudioClipRef& clipToPlay) const;

    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1

    AudioSourceId BackendSourceId() const { return sourceId_; }  // kNoAudioSource when silent

protected:
    void OnDisable() override;

private:
    AudioBackend* Backend() const;  // the current engine's, or nullptr (logged once)
    AudioBackend* Voice();           // the backend with this source created in it, or nullptr

    bool mute_ = false;
    float volume_ = 1.0f;
    AudioBackend* backend_ = nullptr;  // where sourceId_ lives
    AudioSourceId sourceId_ = kNoAudioSource;
};

}  // namespace engine
