#include "game/services/ServicesManager.h"

#include "engine/core/SceneObject.h"
#include "game/services/CoinManager.h"
#include "game/services/DailyRewardManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ShareManager.h"
#include "game/services/SoundManager.h"

namespace VantryGames {

void ServicesManager::Awake() {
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

void ServicesManager::UploadBestScoreIfNamed() {
    // The leaderboard client adds the upload here.
}

}  // namespace VantryGames
