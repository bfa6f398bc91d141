// The browser's device back end for AudioSubsystem::AddDevice.
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/web/OpenAlAudioBackend.h"

namespace engine {

AudioSubsystem& AudioSubsystem::AddDevice(Engine& engine) {
    return engine.AddSubsystem(std::make_unique<AudioSubsystem>(std::make_unique<OpenAlAudioBackend>()));
}

}  // namespace engine
