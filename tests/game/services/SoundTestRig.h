#pragma once
// A registry scene carrying the sound manager on the headless runtime with the recording audio
// back end and a store file that can outlive the engine (to see what persists).

#include <filesystem>
#include <memory>

#include "engine/audio/AudioSubsystem.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace VantryGames::testing {

inline void BuildSoundScene(engine::Scene&) {
    engine::SceneObject& registry = engine::SceneObject::Create("Services");
    auto& services = registry.AddComponent<ServicesManager>();
    registry.AddComponent<engine::AudioSource>();
    auto& sounds = registry.AddComponent<SoundManager>();
    sounds.background.clip = engine::AudioClip::Silence("background", 4.0);
    for (auto [slot, name] : {std::pair{&sounds.button, "button"}, {&sounds.coin, "coin"}, {&sounds.healing, "healing"},
                              {&sounds.hitCar, "hitCar"}, {&sounds.rewarded, "rewarded"}, {&sounds.unlock, "unlock"},
                              {&sounds.tick, "tick"}}) {
        slot->clip = engine::AudioClip::Silence(name, 1.0);
    }
    services.soundManager = sounds;
}

class SoundRig {
public:
    explicit SoundRig(const std::filesystem::path& storeFile) {
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(storeFile));
        engine.RegisterScene("Gameplay", BuildSoundScene);
    }
    void Open() {
        engine.LoadSceneNow("Gameplay");
        driver.RunFrames(1);
    }
    SoundManager& Sounds() { return *ServicesManager::Instance()->SoundManager(); }
    engine::AudioSource& Source() { return *Sounds().AudioSource(); }
    // What the source is doing on the "device"; nullptr before it first played anything.
    const engine::RecordingAudioBackend::SourceState* Voice() { return audio.Source(Source().BackendSourceId()); }

    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
    engine::RecordingAudioBackend& audio = engine::AudioSubsystem::AddRecording(engine);
};

}  // namespace VantryGames::testing
