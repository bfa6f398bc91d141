// The desktop's device back end for AudioSubsystem::AddDevice.
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

namespace engine {

AudioSubsystem& AudioSubsystem::AddDevice(Engine& engine) {
    return engine.AddSubsystem(std::make_unique<AudioSubsystem>(std::make_unique<SdlMixerAudioBackend>()));
}

}  // namespace engine
