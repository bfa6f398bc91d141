#pragma once
// The coin wallet: the player's persistent coin balance and a per-run coin counter.
// Reach it through ServicesManager::Instance()->CoinManager(); callers compare Coins() with a
// price themselves before RemoveCoins.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"

namespace VantryGames {

// The wallet's event, one per engine (engine/core/PerEngine.h).
struct CoinManagerStatics {
    engine::Event<int> coinsUpdated = engine::Event<int>::WithNoOpHandler();
};

class CoinManager : public engine::Component {
public:
    static constexpr std::string_view PPK_COINS = "VANTRY_COINS";
    // Raised with the new balance after every change of the balance; each engine's starts
    // holding a handler that does nothing.
    static inline engine::PerEngineEvent<&CoinManagerStatics::coinsUpdated> CoinsUpdated;

    int initialCoins = 0;  // balance of a player who never stored one

    int Coins() const { return currentCoins; }
    int CoinsCountOnGame() const { return coinsCountOnGame_; }
    void Reset();                    // reloads the balance from the store
    void AddCoins(int amount);       // stores the new balance and raises CoinsUpdated
    void RemoveCoins(int amount);    // may leave a negative balance; callers check first
    void AddCoinsCount(int amount);  // the per-run counter only
    void ResetCoinsCount() { coinsCountOnGame_ = 0; }

protected:
    void Start() override;

private:
    void Store();

    int currentCoins = 0;
    int coinsCountOnGame_ = 0;
};

}  // namespace VantryGames
