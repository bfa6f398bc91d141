/*
 * Sells two kinds of level for coins. Start() turns the base prices into current ones from the
 * stored levels, and Update() then redraws everything from the wallet, levels and prices, so a
 * purchase touches no label itself. Both purchase handlers end in BuyLevel(), which takes the
 * coins, doubles the price, raises the level and starts the cover animation. The flag isClicking,
 * set there and cleared when MovingCoverImg() ends, is shared by both upgrades.
 */
#include "game/screens/UpgradeController.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/DataController.h"
#include "game/services/SceneRefSetters.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace {

VantryGames::SoundManager* Sounds() {
    auto* services = VantryGames::ServicesManager::Instance();
    return services != nullptr ? services->SoundManager() : nullptr;
}

// May be null: Coins() then reports 0 and BuyLevel() refuses.
VantryGames::CoinManager* Wallet() {
    auto* services = VantryGames::ServicesManager::Instance();
    return services != nullptr ? services->CoinManager() : nullptr;
}

// The price after (level - 1) doublings, the same saturating doubling as a purchase.
std::int64_t PriceAtLevel(std::int64_t base, int level) {
    // With base 100 and level 4 the loop runs three times: 200, 400, 800. Level 1 or lower leaves
    // the base unchanged.
    for (int i = 1; i < level; ++i) {
        const std::int64_t doubled = UpgradeController::DoublePrice(base);
        if (doubled == base) break;  // saturated (or zero): further doublings change nothing
        base = doubled;
    }
    return base;
}

}  // namespace

std::int64_t UpgradeController::DoublePrice(std::int64_t price) {
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    // Tested before multiplying, because signed overflow is undefined behaviour. Half the maximum
    // is 4611686018427387903, which still doubles within range; one more gives the maximum.
    if (price > highest / 2) return highest;
    if (price < lowest / 2) return lowest;
    return price * 2;
}

int UpgradeController::Coins() {
    VantryGames::CoinManager* wallet = Wallet();
    return wallet != nullptr ? wallet->Coins() : 0;
}

void UpgradeController::PlayUnlockSound() {
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->unlock, true, 1.0f);
}

void UpgradeController::Start() {
    // Scales the fields in place, so this may run only once per component: at level 3 a base of
    // 100 becomes 400, and a second pass would make it 1600.
    coinToUpgradeHealth = PriceAtLevel(coinToUpgradeHealth, DataController::Get_Health_Level());
    coinToUpgradeTurningSpeed = PriceAtLevel(coinToUpgradeTurningSpeed, DataController::Get_Healing_Level());
}

void UpgradeController::Update() {
    if (engine::KeyboardInput::BackPressedThisFrame()) {
        BackBtn();
        return;
    }
    // One reading serves the label and both price checks, so they agree within the frame.
    const int coins = Coins();
    SetText(totalCoinsTxt, std::to_string(coins));
    SetText(healthLevelTxt, "LEVEL : " + std::to_string(DataController::Get_Health_Level()));
    SetText(healingLevelTxt, "LEVEL : " + std::to_string(DataController::Get_Healing_Level()));
    SetText(healthPriceTxt, std::to_string(coinToUpgradeHealth));
    SetText(healingPriceTxt, std::to_string(coinToUpgradeTurningSpeed));
    RefreshPurchaseState(coins, coinToUpgradeHealth, upgradeHealthBtn.Get(), upgradeHealthButtonImg.Get(),
                         healthCoverImg.Get(), healthNormalColor, healthDisableColor);
    RefreshPurchaseState(coins, coinToUpgradeTurningSpeed, upgradeHealingBtn.Get(), upgradeHealingButtonImg.Get(),
                         healingCoverImg.Get(), turningSpeedNormalColor, turningSpeedDisableColor);
}

void UpgradeController::RefreshPurchaseState(int coins, std::int64_t price, engine::Button* button,
                                             engine::Image* buttonImage, engine::Image* coverImage,
                                             const engine::Color& normal, const engine::Color& disabled) {
    // The int is widened to 64 bits for the comparison, so prices beyond the int range compare
    // correctly. Coins equal to the price are enough.
    const bool affordable = coins >= price;
    if (button != nullptr) button->interactable = affordable;
    const engine::Color& tint = affordable ? normal : disabled;
    if (coverImage != nullptr) coverImage->color = tint;
    if (buttonImage != nullptr) buttonImage->color = tint;
}

void UpgradeController::UpgradeHealthBtn() {
    PlayUnlockSound();
    // The price field goes in by reference, so BuyLevel() leaves the next level's price in it.
    BuyLevel(DataController::Get_Health_Level(), DataController::Max_Health_Level, coinToUpgradeHealth,
             &DataController::Increase_Health_Level, healthCoverTrans);
}

void UpgradeController::UpgradeTurningSpeedBtn() {
    PlayUnlockSound();
    BuyLevel(DataController::Get_Healing_Level(), DataController::Max_Healing_Level, coinToUpgradeTurningSpeed,
             &DataController::Increase_Healing_Level, healingCoverTrans);
}

void UpgradeController::BuyLevel(int level, int maxLevel, std::int64_t& price, void (*increaseLevel)(int),
                                 const engine::Ref<engine::RectTransform>& cover) {
    if (level >= maxLevel || isClicking) return;
    // The disabled button is the guard in the scene; this keeps a call from anywhere else from
    // taking the wallet below zero or a price beyond the coins' range.
    VantryGames::CoinManager* wallet = Wallet();
    if (wallet == nullptr || wallet->Coins() < price) return;
    // The cast cannot cut off a large price, since the check above keeps it at or below an int
    // coin count. Coins go before the doubling, so the old price is paid: 250 coins at price 100
    // leave 150, and the next price is 200. That equals PriceAtLevel(100, 2), so a reopened shop
    // shows the same price.
    wallet->RemoveCoins(static_cast<int>(price));
    price = DoublePrice(price);
    increaseLevel(1);
    // Set before the routine starts, because its first step already runs inside this call and its
    // end clears the flag.
    isClicking = true;
    StartRoutine(MovingCoverImg(cover));
}

void UpgradeController::BackBtn() {
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->button, true, 1.0f);
    engine::SceneManager::LoadScene(kGameplaySceneName);
}

// Press and release of the cover in 0.1 s; the first press step runs in the frame of the click.
engine::Routine UpgradeController::MovingCoverImg(engine::Ref<engine::RectTransform> rect) {
    const float moveTime = 0.05f;
    // Without a cover the legs still run their time from a zero position, so the flag is cleared
    // just the same.
    const engine::Vector2 startPos = rect ? rect->anchoredPosition : engine::Vector2{0.0f};
    const engine::Vector2 endPos{startPos.x, kPressedCoverY};
    const std::pair<engine::Vector2, engine::Vector2> legs[] = {{startPos, endPos}, {endPos, startPos}};
    for (const auto& [from, to] : legs) {
        float t = 0.0f;
        while (t < moveTime) {
            // Time advances before the position is written, so the last step of a leg is clamped
            // to 1 and lands exactly on its target. With 0.02 s frames the fractions are 0.4, 0.8
            // and 1.
            t += engine::Time::DeltaTime();
            if (engine::RectTransform* cover = rect.Get()) cover->anchoredPosition = glm::mix(from, to, std::clamp(t / moveTime, 0.0f, 1.0f));
            co_await engine::NextFrame{};
        }
    }
    isClicking = false;
}
