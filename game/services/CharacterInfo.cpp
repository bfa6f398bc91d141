#include "game/services/CharacterInfo.h"

#include <algorithm>

#include "engine/platform/StoreSubsystem.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"

namespace VantryGames {

// ASCII only, as the store keys of the first release were: std::toupper's locale would make the
// key of a name depend on the machine's settings.
UpperCaseName::UpperCaseName(std::string_view text) : text_(text) {
    std::transform(text_.begin(), text_.end(), text_.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
}

std::string CharacterInfo::UnlockKey() const { return characterName.Text(); }

bool CharacterInfo::IsUnlocked() const { return isFree || engine::PlayerStore().GetInt(UnlockKey(), 0) == 1; }

bool CharacterInfo::Unlock() {
    if (IsUnlocked()) return true;
    CoinManager* wallet = ServicesManager::Instance() ? ServicesManager::Instance()->CoinManager() : nullptr;
    if (wallet == nullptr || wallet->Coins() < characterPrice) return false;
    engine::PlayerStore().SetInt(UnlockKey(), 1);
    engine::PlayerStore().Save();
    wallet->RemoveCoins(characterPrice);
    return true;
}

}  // namespace VantryGames
