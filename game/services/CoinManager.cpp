#include "game/services/CoinManager.h"

#include "engine/core/Math.h"
#include "engine/platform/StoreSubsystem.h"

namespace VantryGames {
using engine::math::SaturatingAdd;  // coins are 32-bit: a sum past either end stays there

// The balance's key and this engine's event are both made at their first use: here, while the
// scene loads, rather than with the first coin of play.
void CoinManager::Start() {
    Reset();
    engine::KeyValueStore& store = engine::PlayerStore();
    if (!store.HasKey(PPK_COINS)) store.SetInt(PPK_COINS, currentCoins);
    CoinsUpdated.Get();
}

void CoinManager::Reset() { currentCoins = engine::PlayerStore().GetInt(PPK_COINS, initialCoins); }

void CoinManager::AddCoins(int amount) {
    currentCoins = SaturatingAdd(currentCoins, amount);
    Store();
}

void CoinManager::RemoveCoins(int amount) {
    currentCoins = SaturatingAdd(currentCoins, -static_cast<std::int64_t>(amount));
    Store();
}

void CoinManager::AddCoinsCount(int amount) { coinsCountOnGame_ = SaturatingAdd(coinsCountOnGame_, amount); }

void CoinManager::Store() {
    engine::PlayerStore().SetInt(PPK_COINS, currentCoins);
    CoinsUpdated.Raise(currentCoins);
}

}  // namespace VantryGames
