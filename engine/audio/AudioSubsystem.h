#pragma once
// Puts an audio back end into the engine: AudioSource components of the current engine play
// through it, and it advances by the real length of each frame at the frame's end. While the
// engine's application is paused (the window is out of sight) the back end's output is held,
// and so it is while the game holds it (its own pause panel): it sounds again only once neither does.
//
//   AudioSubsystem::AddDevice(engine);                     // the game: the build's device back end
//   RecordingAudioBackend& audio = AudioSubsystem::AddRecording(engine);  // tests, --headless
//   AudioSubsystem::Of(engine).Backend().LoadClip("hit.wav");
//   if (AudioSubsystem* audio = AudioSubsystem::Find()) audio->SetHeldByGame(true);  // a pause panel

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSubsystem final : public EngineSubsystem {
public:
    explicit AudioSubsystem(std::unique_ptr<AudioBackend> backend);

    static AudioSubsystem& Of(Engine& engine);  // asserts that one was added
    static AudioSubsystem* Find();              // the current engine's, or nullptr
    static RecordingAudioBackend& AddRecording(Engine& engine);
    // The build's device back end, defined beside it: SdlMixerAudioBackend on the desktop
    // (sdl/AddDeviceSdl.cpp), OpenAlAudioBackend in the browser (web/AddDeviceWeb.cpp).
    static AudioSubsystem& AddDevice(Engine& engine);

    AudioBackend& Backend() { return *backend_; }
    void EndFrame() override;
    void OnApplicationPause(bool paused) override;  // holds or releases the back end's output
    void SetHeldByGame(bool held);                  // the game's own hold, beside the application's
    bool HeldByGame() const { return heldByGame_; }

private:
    void ApplyOutputHold();  // tells the back end only when the combined hold changes

    std::unique_ptr<AudioBackend> backend_;
    bool applicationPaused_ = false;
    bool heldByGame_ = false;
    bool outputHeld_ = false;
};

}  // namespace engine
