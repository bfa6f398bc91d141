#pragma once
// The screens' scenario fixture: the real scenes on a headless engine with the UI's pointer
// routing, a temporary store and the recording audio back end. A screen is opened the way the
// game opens it, from the gameplay scene, so that it runs on the registry that scene made.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/services/CoinManager.h"
#include "game/services/SoundManager.h"
#include "tests/game/GameTestSupport.h"

namespace screentest {

class ScreenScenario : public gametest::GameScenario {
protected:
    ScreenScenario() { engine.AddSubsystem(std::make_unique<engine::UiInput>()); }

    // Loads the gameplay scene, then `scene`, and runs the latter's first frame.
    void OpenFromGameplay(const char* scene) {
        Open();
        GiveEverySoundAClip();
        engine.LoadSceneNow(scene);
        driver.RunFrames(1);
    }

    VantryGames::CoinManager& Wallet() { return *VantryGames::ServicesManager::Instance()->CoinManager(); }
    VantryGames::SoundManager& Sounds() { return *VantryGames::ServicesManager::Instance()->SoundManager(); }
    void SetCoins(int coins) { Wallet().AddCoins(coins - Wallet().Coins()); }

    // A press and release at the centre of a control, as a finger would do it (two frames).
    void TapOn(const engine::Component& control) {
        const auto* rect = control.GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << "TapOn: the control has no RectTransform";
        driver.Tap(rect->RectInScreen().Center());
    }

    int OneShotsOf(const VantryGames::SoundManager::Sound& sound) const {
        if (!sound.clip) return 0;
        return static_cast<int>(audio->OneShotScales(sound.clip->Name()).size());
    }

    template <class T>
    static T& FindComponent(const char* objectName) {
        engine::SceneObject* object = engine::SceneObject::Find(objectName);
        EXPECT_NE(object, nullptr) << objectName;
        T* component = object != nullptr ? object->GetComponent<T>() : nullptr;
        if (component == nullptr) throw std::runtime_error(std::string("no such component on ") + objectName);
        return *component;
    }

private:
    // Sounds the scene left without a clip get a silent one named after the slot, so that each
    // slot's plays can be told apart.
    void GiveEverySoundAClip() {
        VantryGames::SoundManager& sounds = Sounds();
        const std::pair<VantryGames::SoundManager::Sound*, const char*> slots[] = {
            {&sounds.button, "button"}, {&sounds.coin, "coin"},     {&sounds.healing, "healing"}, {&sounds.hitCar, "hitCar"},
            {&sounds.rewarded, "rewarded"}, {&sounds.unlock, "unlock"}, {&sounds.tick, "tick"}};
        for (const auto& [slot, name] : slots) {
            if (!slot->clip) slot->clip = engine::AudioClip::Silence(name, 0.3);
        }
    }
};

}  // namespace screentest
