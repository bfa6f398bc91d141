#include "game/player/CrashFlashing.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/flow/GameManager.h"

namespace {

constexpr engine::Color kFlashWhite{1.0f, 1.0f, 1.0f, 1.0f};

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
    float t = 0.1f;
    while (true) {
        if (stopBefore && stopBefore()) co_return;
        t -= engine::Time::DeltaTime();
        if (engine::Material* material = carMaterial()) material->SetColor(GameManager::CarFlashingColor());
        co_await engine::WaitForSeconds(0.1);
        if (engine::Material* material = carMaterial()) material->SetColor(GameManager::CarBurningColor());
        co_await engine::WaitForSeconds(0.1);
        if (t <= 0.0f) co_return;
    }
}
