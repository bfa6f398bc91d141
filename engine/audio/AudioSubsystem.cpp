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
    RecordingAudioBackend& recording = *backend;
    engine.AddSubsystem(std::make_unique<AudioSubsystem>(std::move(backend)));
    return recording;
}

void AudioSubsystem::EndFrame() { backend_->Advance(Time::UnscaledDeltaTime()); }

void AudioSubsystem::OnApplicationPause(bool paused) { backend_->SetOutputPaused(paused); }

}  // namespace engine
