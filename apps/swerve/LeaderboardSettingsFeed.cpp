/*
 * Polls the service registry in each AfterInput and applies the stored settings when a different
 * leaderboard client turns up.
 */
#include "apps/swerve/LeaderboardSettingsFeed.h"

#include "game/services/LeaderboardManager.h"
#include "game/services/ServicesManager.h"

namespace swerve {

void LeaderboardSettingsFeed::AfterInput() {
    const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    VantryGames::LeaderboardManager* leaderboard = services != nullptr ? services->LeaderboardManager() : nullptr;
    // While the same client stays registered, ApplySettings is not repeated.
    if (leaderboard == nullptr || leaderboard == configured_.Get()) return;
    leaderboard->ApplySettings(settings_);
    configured_ = leaderboard;
}

}  // namespace swerve
