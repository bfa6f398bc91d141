#pragma once
// The service registry: one long-lived object that survives scene loads and hands out the
// service components to the rest of the game.
//
//   VantryGames::ServicesManager::Instance()->CoinManager()->AddCoins(10);
//
// The first registry created stays for the whole run of the app; the copy that comes with each
// later load of the gameplay scene destroys its own object (with its components) at creation.
// The service components live on the registry's object or under it, so they survive with it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PerEngine.h"

namespace VantryGames {

class CharacterManager;
class CoinManager;
class DailyRewardManager;
class LeaderboardManager;
class ShareManager;
class ScoreManager;
class ServicesManager;
class SoundManager;

// The registry's slot, one per engine (engine/core/PerEngine.h).
struct ServicesManagerStatics {
    engine::Ref<ServicesManager> instance;
};

class ServicesManager : public engine::Component {
public:
    // The registry that is alive in this engine, or nullptr before the first one was created.
    static ServicesManager* Instance() { return instance_.Get(); }

    // Editor references, set by the scene builder and never changed by code.
    engine::Ref<VantryGames::ScoreManager> scoreManager;
    engine::Ref<VantryGames::CoinManager> coinManager;
    engine::Ref<VantryGames::DailyRewardManager> dailyRewardManager;
    engine::Ref<VantryGames::ShareManager> shareManager;
    engine::Ref<VantryGames::SoundManager> soundManager;
    engine::Ref<VantryGames::LeaderboardManager> leaderboardManager;
    engine::Ref<VantryGames::CharacterManager> characterManager;

    VantryGames::ScoreManager* ScoreManager() const;
    VantryGames::CoinManager* CoinManager() const;
    VantryGames::DailyRewardManager* DailyRewardManager() const;
    VantryGames::ShareManager* ShareManager() const;
    VantryGames::SoundManager* SoundManager() const;
    VantryGames::LeaderboardManager* LeaderboardManager() const;
    VantryGames::CharacterManager* CharacterManager() const;

    // The score keeper's hook on a rising best score: starts the leaderboard upload when a
    // leaderboard name is stored.
    static void UploadBestScoreIfNamed();

protected:
    void Awake() override;

private:
    static inline engine::PerEngineRef<&ServicesManagerStatics::instance> instance_;
};

}  // namespace VantryGames
