/*
 * Fills a leaderboard row from a rank and a player's data. OnSetup takes its two strings from the
 * static text builders, writes them into whichever Text references are set, and then colours both
 * by rank. The builders need no row, so the leaderboard view uses them for the player's own line
 * too.
 */
#include "game/screens/LeaderboardItemController.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

bool LeaderboardItemController::RankColor(int indexRank, engine::Color& color) {
    static const engine::Color kTopFive[] = {
        {1.0f, 0.0f, 0.0f, 1.0f},                // red
        {1.0f, 0.92156863f, 0.015686275f, 1.0f},  // yellow
        {0.0f, 0.0f, 1.0f, 1.0f},                // blue
        {0.0f, 1.0f, 0.0f, 1.0f},                // green
        {1.0f, 0.0f, 1.0f, 1.0f},                // magenta
    };
    // Ranks count from 1, the table from 0: rank 5 reads index 4, and 0 or 6 stops here with the
    // caller's colour untouched.
    if (indexRank < 1 || indexRank > 5) return false;
    color = kTopFive[indexRank - 1];
    return true;
}

std::string LeaderboardItemController::RankAndNameText(int indexRank, const VantryGames::PlayerLeaderboardData& data) {
    return std::to_string(indexRank) + ". " + data.Name();
}

std::string LeaderboardItemController::ScoreText(const VantryGames::PlayerLeaderboardData& data) {
    return "Score: " + std::to_string(data.BestScore());
}

void LeaderboardItemController::OnSetup(int indexRank, const VantryGames::PlayerLeaderboardData& data) {
    GetTransform().SetLocalScale(engine::Vector3{1.0f});
    engine::Text* username = usernameTxt.Get();
    engine::Text* score = scoreTxt.Get();
    if (username != nullptr) username->text = RankAndNameText(indexRank, data);
    if (score != nullptr) score->text = ScoreText(data);
    engine::Color color;
    if (!RankColor(indexRank, color)) return;
    if (username != nullptr) username->color = color;
    if (score != nullptr) score->color = color;
}
