/*
 * Keeps one registry per engine across scene loads and lets the game reach its services through
 * it. Awake settles which copy stays, the accessors resolve the scene's references, and the upload
 * hook joins the score keeper to the leaderboard.
 */
#include "game/services/ServicesManager.h"

#include "engine/core/SceneObject.h"
#include "game/services/CharacterManager.h"
#include "game/services/CoinManager.h"
#include "game/services/DailyRewardManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ShareManager.h"
#include "game/services/SoundManager.h"

namespace VantryGames {

void ServicesManager::Awake() {
    // A registry that was destroyed reads as null here, so the next one to wake takes the slot.
    if (ServicesManager* existing = instance_.Get(); existing != nullptr && existing != this) {
        engine::SceneObject::Destroy(Owner());  // at once: its components never start
        return;
    }
    instance_ = this;
    engine::SceneObject::DontDestroyOnLoad(Owner());
}

VantryGames::ScoreManager* ServicesManager::ScoreManager() const { return scoreManager.Get(); }
VantryGames::CoinManager* ServicesManager::CoinManager() const { return coinManager.Get(); }
VantryGames::DailyRewardManager* ServicesManager::DailyRewardManager() const { return dailyRewardManager.Get(); }
VantryGames::ShareManager* ServicesManager::ShareManager() const { return shareManager.Get(); }
VantryGames::SoundManager* ServicesManager::SoundManager() const { return soundManager.Get(); }
VantryGames::LeaderboardManager* ServicesManager::LeaderboardManager() const { return leaderboardManager.Get(); }
VantryGames::CharacterManager* ServicesManager::CharacterManager() const { return characterManager.Get(); }

// No score is passed along, so the caller stores the new best first, as UpdateHighScore does;
// without a registry, a leaderboard or a stored name, nothing is sent.
void ServicesManager::UploadBestScoreIfNamed() {
    ServicesManager* services = Instance();
    VantryGames::LeaderboardManager* leaderboard = services != nullptr ? services->LeaderboardManager() : nullptr;
    if (leaderboard == nullptr || !leaderboard->IsSetUsername()) return;
    leaderboard->SetPlayerLeaderboardData();
}

}  // namespace VantryGames
