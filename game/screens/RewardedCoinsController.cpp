/*
 * Pays out and animates a coin reward in a single routine. StartReward launches Rewarding, which
 * adds, sounds and shows one coin per wait, then plays the closing sound and turns the sunburst
 * until its time is up. The registry and scene references are looked up again after waits, and a
 * missing one skips just its own effect.
 */
#include "game/screens/RewardedCoinsController.h"

#include <string>

#include "engine/core/Expect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace {

VantryGames::SoundManager* Sounds() {
    VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    return services != nullptr ? services->SoundManager() : nullptr;
}

VantryGames::CoinManager* Wallet() {
    VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    return services != nullptr ? services->CoinManager() : nullptr;
}

}  // namespace

void RewardedCoinsController::StartReward(int coinAmount) { StartRoutine(Rewarding(coinAmount)); }

engine::Routine RewardedCoinsController::Rewarding(int amount) {
    // A burst left visible by an earlier reward would otherwise show behind the count.
    if (engine::SceneObject* burst = sunbrust.Get();
        SWERVE_EXPECT(burst != nullptr, "reward popup: sunbrust needs its burst")) {
        burst->SetActive(false);
    }

    // The label shows i, the coins counted in this reward, not the wallet's balance.
    for (int i = 1; i <= amount; ++i) {
        if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->coin, true, 1.0f);
        if (VantryGames::CoinManager* wallet = Wallet()) wallet->AddCoins(1);
        if (engine::Text* label = coinTxt.Get()) label->text = std::to_string(i);
        co_await engine::WaitForSeconds(kSecondsPerCoin);
    }

    if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->rewarded, true, 1.0f);
    engine::SceneObject* burst = sunbrust.Get();
    if (burst != nullptr) burst->SetActive(true);
    float t = 0.0f;
    while (true) {
        const float delta = engine::Time::DeltaTime();
        t += delta;
        // Fetched anew each frame, because the object may have gone during the wait.
        if ((burst = sunbrust.Get()) != nullptr) {
            engine::Transform& node = burst->GetTransform();
            // Scaling by the frame's time keeps the speed independent of frame rate: about 300
            // degrees over the 3 seconds.
            node.SetEulerAngles(node.EulerAngles() + engine::Vector3{0.0f, 0.0f, kSpinDegreesPerSecond * delta});
        }
        co_await engine::NextFrame{};
        if (t >= kSpinSeconds) break;
    }
    Owner().SetActive(false);
}
