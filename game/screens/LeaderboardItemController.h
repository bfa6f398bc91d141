#pragma once
// One row of the leaderboard view: "3. Name" and "Score: 75", both coloured by rank for the top
// five (red, yellow, blue, green, magenta); lower ranks keep the colour the row already has.
//
//   row.OnSetup(1, entry);   // "1. Ann" / "Score: 75" in red

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/services/PlayerLeaderboardData.h"

namespace engine {
class Text;
}

class LeaderboardItemController : public engine::Component {
public:
    engine::Ref<engine::Text> usernameTxt;  // rank and name
    engine::Ref<engine::Text> scoreTxt;     // "Score: " and the best score in whole seconds

    void OnSetup(int indexRank, const VantryGames::PlayerLeaderboardData& data);

    // The colour of ranks 1 to 5; false for any other rank (the row keeps its colour).
    static bool RankColor(int indexRank, engine::Color& color);
    // The two texts of a row, also used for the player's own line: "3. Ann" and "Score: 75".
    static std::string RankAndNameText(int indexRank, const VantryGames::PlayerLeaderboardData& data);
    static std::string ScoreText(const VantryGames::PlayerLeaderboardData& data);
};
