#pragma once
// Hands the leaderboard settings chosen at start-up (--config FILE, or the default
// leaderboard.json) to the game's leaderboard client. The client is made by a scene and lives
// in the registry from then on; whenever the registry holds a client this feed has not yet
// configured, the feed applies the settings to it, before that frame's Updates.
//
//   engine.AddSubsystem(std::make_unique<swerve::LeaderboardSettingsFeed>(settings));

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/services/LeaderboardSettings.h"

namespace VantryGames {
class LeaderboardManager;
}

namespace swerve {

class LeaderboardSettingsFeed final : public engine::EngineSubsystem {
public:
    explicit LeaderboardSettingsFeed(VantryGames::LeaderboardSettings settings) : settings_(std::move(settings)) {}

    void AfterInput() override;

private:
    VantryGames::LeaderboardSettings settings_;
    engine::Ref<VantryGames::LeaderboardManager> configured_;
};

}  // namespace swerve
