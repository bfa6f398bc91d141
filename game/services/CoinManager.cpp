#include "game/services/CoinManager.h"

#include <limits>

#include "engine/platform/StoreSubsystem.h"

namespace VantryGames {
namespace {
// Coins are 32-bit; a sum past either end saturates there instead of wrapping.
int SaturatingAdd(int value, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
}  // namespace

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
