/*
 * Owns the audio back end and connects it to the engine's frame and pause events. Each frame's end
 * advances the back end by unscaled time, while the two pause flags are merged into one hold, sent
 * on only when it changes.
 */
#include "engine/audio/AudioSubsystem.h"

#include <cassert>

#include "engine/core/Time.h"

namespace engine {

AudioSubsystem::AudioSubsystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    assert(backend_ != nullptr && "AudioSubsystem needs a back end: pass a RecordingAudioBackend for no sound");
}

AudioSubsystem& AudioSubsystem::Of(Engine& engine) {
    AudioSubsystem* audio = engine.GetSubsystem<AudioSubsystem>();
    assert(audio != nullptr && "no audio: add an AudioSubsystem to the Engine first (AddDevice / AddRecording)");
    return *audio;
}

AudioSubsystem* AudioSubsystem::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetSubsystem<AudioSubsystem>() : nullptr;
}

RecordingAudioBackend& AudioSubsystem::AddRecording(Engine& engine) {
    auto backend = std::make_unique<RecordingAudioBackend>();
    // Taken before the move; the object itself stays put, so the reference lasts as long as the
    // subsystem.
    RecordingAudioBackend& recording = *backend;
    engine.AddSubsystem(std::make_unique<AudioSubsystem>(std::move(backend)));
    return recording;
}

void AudioSubsystem::EndFrame() { backend_->Advance(Time::UnscaledDeltaTime()); }

void AudioSubsystem::OnApplicationPause(bool paused) {
    applicationPaused_ = paused;
    ApplyOutputHold();
}

void AudioSubsystem::SetHeldByGame(bool held) {
    heldByGame_ = held;
    ApplyOutputHold();
}

void AudioSubsystem::ApplyOutputHold() {
    const bool held = applicationPaused_ || heldByGame_;
    // With both flags set, clearing one leaves held true and nothing is sent.
    if (held == outputHeld_) return;
    outputHeld_ = held;
    backend_->SetOutputPaused(held);
}

}  // namespace engine
