/*
 * Answers whether a character is unlocked and carries out its purchase, with the flag in the
 * player store and the coins in the wallet.
 */
#include "game/screens/CharacterInfo.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/StoreSubsystem.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"

namespace VantryGames {
namespace {
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
}  // namespace

void CharacterInfo::Awake() { characterName = UpperCase(characterName); }

// Templates are never awoken, so the key is upper-cased where it is used as well.
std::string CharacterInfo::UnlockKey() const { return UpperCase(characterName); }

// A missing flag reads as 0, which means locked.
bool CharacterInfo::IsUnlocked() const { return isFree || engine::PlayerStore().GetInt(UnlockKey(), 0) == 1; }

bool CharacterInfo::Unlock() {
    if (IsUnlocked()) return true;
    CoinManager* wallet = ServicesManager::Instance() ? ServicesManager::Instance()->CoinManager() : nullptr;
    if (wallet == nullptr || wallet->Coins() < characterPrice) return false;
    // The flag is saved before the coins are taken, so a stop between the two cannot cost coins
    // without unlocking the character.
    engine::PlayerStore().SetInt(UnlockKey(), 1);
    engine::PlayerStore().Save();
    wallet->RemoveCoins(characterPrice);
    return true;
}

}  // namespace VantryGames
