/*
 * Turns a component's play requests into calls on the current engine's audio back end. A voice is
 * created there lazily: the playback methods go through Voice(), which makes one on first use and
 * then keeps returning the back end that holds it. Mute and volume are stored here and forwarded
 * only while a voice exists, since a new voice receives them at creation. OnDisable destroys the
 * voice, and a later play starts with a fresh one.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// std::clamp would let NaN through; infinities also become 0, not 1.
float ClampVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// backend_ and sourceId_ keep their defaults, or the copy would control and destroy the original's
// voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), loop(other.loop), mute_(other.mute_), volume_(other.volume_) {}

AudioBackend* AudioSource::Backend() const {
    if (AudioSubsystem* audio = AudioSubsystem::Find()) return &audio->Backend();
    // Shared by all sources, so the warning appears once per process.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("audio: no AudioSubsystem in this engine, sounds are not played; add one at start-up "
                     "(AudioSubsystem::AddDevice or AddRecording)");
    }
    return nullptr;
}

AudioBackend* AudioSource::Voice() {
    if (sourceId_ != kNoAudioSource) return backend_;
    // Checked only when no voice exists; OnDisable removes an existing one.
    if (!IsActiveAndEnabled()) return nullptr;
    backend_ = Backend();
    if (backend_ != nullptr) sourceId_ = backend_->CreateSource(mute_, volume_);
    return backend_;
}

void AudioSource::Play() {
    if (!clip) return;
    if (AudioBackend* backend = Voice()) backend->Play(sourceId_, clip, loop);
}

void AudioSource::Pause() {
    if (AudioBackend* backend = Voice()) backend->Pause(sourceId_);
}

void AudioSource::UnPause() {
    if (AudioBackend* backend = Voice()) backend->UnPause(sourceId_);
}

void AudioSource::Stop() {
    if (AudioBackend* backend = Voice()) backend->Stop(sourceId_);
}

bool AudioSource::IsPlaying() const { return sourceId_ != kNoAudioSource && backend_->IsPlaying(sourceId_); }

void AudioSource::PlayOneShot(const AudioClipRef& oneShotClip, float volumeScale) {
    if (!oneShotClip) return;
    // There is no upper limit: 2.0 passes through unchanged.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    if (AudioBackend* backend = Voice()) backend->PlayOneShot(sourceId_, oneShotClip, scale);
}

void AudioSource::Prepare(const AudioClipRef& clipToPlay) const {
    if (!clipToPlay) return;
    if (AudioBackend* backend = Backend()) backend->Prepare(clipToPlay);
}

void AudioSource::SetMute(bool mute) {
    if (mute_ == mute) return;
    mute_ = mute;
    if (sourceId_ != kNoAudioSource) backend_->SetMute(sourceId_, mute_);
}

void AudioSource::SetVolume(float volume) {
    const float clamped = ClampVolume(volume);
    if (volume_ == clamped) return;
    volume_ = clamped;
    if (sourceId_ != kNoAudioSource) backend_->SetVolume(sourceId_, volume_);
}

void AudioSource::OnDisable() {
    // Also runs before OnDestroy, so a destroyed source never outlives its voice.
    if (sourceId_ != kNoAudioSource) backend_->DestroySource(sourceId_);
    sourceId_ = kNoAudioSource;
    backend_ = nullptr;
}

}  // namespace engine
