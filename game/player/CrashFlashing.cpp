#include "game/player/CrashFlashing.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/flow/GameManager.h"
#include "game/services/FlashingSwitch.h"

namespace {

constexpr engine::Color kFlashWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kFlashBudgetSeconds = 0.1f;  // each cycle takes one frame time off it
constexpr double kHalfCycleSeconds = 0.1;
constexpr double kTimeSlackSeconds = 1e-9;  // the routine scheduler's own slack on a wait's end

// Waits as WaitForSeconds(seconds) would, a frame at a time, moving the car's colour from `from`
// towards `to` on the way (reaching it when the wait is over).
engine::Routine FadeFor(double seconds, std::function<engine::Material*()> carMaterial, engine::Color from, engine::Color to) {
    const double start = engine::Time::GameTime();
    const double until = start + seconds;
    do {
        co_await engine::NextFrame{};
        const double fraction = (engine::Time::GameTime() - start) / seconds;
        if (engine::Material* material = carMaterial()) material->SetColor(engine::Color::Lerp(from, to, static_cast<float>(fraction)));
    } while (engine::Time::GameTime() + kTimeSlackSeconds < until);
    if (engine::Material* material = carMaterial()) material->SetColor(to);
}

}  // namespace

void ShowFlashWhite(engine::Material* material) {
    if (material == nullptr) return;
    material->SetMainTexture(nullptr);
    material->SetColor(kFlashWhite);
}

void ShowOwnLook(engine::Material* material, const std::shared_ptr<engine::Texture>& mainTexture,
                 const engine::Color& originalColor) {
    if (material == nullptr) return;
    material->SetMainTexture(mainTexture);
    material->SetColor(originalColor);
}

engine::Routine FlashingAndBurning(std::function<engine::Material*()> carMaterial, std::function<bool()> stopBefore) {
    const bool calm = VantryGames::IsReduceFlashingOn();
    engine::Color fadeFrom = GameManager::CarBurningColor();
    if (const engine::Material* material = carMaterial()) fadeFrom = material->GetColor();
    const engine::Color burnt = GameManager::CarBurningColor();
    float t = 0.1f;
    while (true) {
        if (stopBefore && stopBefore()) co_return;
        t -= engine::Time::DeltaTime();
        if (calm) {
            // The same cycles, each a stretch of one fade: the share of the budget spent so far
            // is how far towards the burnt colour the car has come by the cycle's end.
            const float done = engine::math::Clamp01((kFlashBudgetSeconds - t) / kFlashBudgetSeconds);
            const engine::Color cycleEnd = t <= 0.0f ? burnt : engine::Color::Lerp(fadeFrom, burnt, done);
            engine::Color cycleStart = cycleEnd;
            if (const engine::Material* material = carMaterial()) cycleStart = material->GetColor();
            co_await FadeFor(2.0 * kHalfCycleSeconds, carMaterial, cycleStart, cycleEnd);
        } else {
            if (engine::Material* material = carMaterial()) material->SetColor(GameManager::CarFlashingColor());
            co_await engine::WaitForSeconds(kHalfCycleSeconds);
            if (engine::Material* material = carMaterial()) material->SetColor(GameManager::CarBurningColor());
            co_await engine::WaitForSeconds(kHalfCycleSeconds);
        }
        if (t <= 0.0f) co_return;
    }
}
