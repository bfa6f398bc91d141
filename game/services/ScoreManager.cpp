/*
 * Counts the current run's score and passes each new best on to the player store, the event
 * listeners and, through ServicesManager, the online leaderboard.
 */
#include "game/services/ScoreManager.h"

#include "engine/core/Math.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/ServicesManager.h"

namespace VantryGames {

void ScoreManager::Reset() {
    score_ = 0;
    bestScore_ = engine::PlayerStore().GetInt(BESTSCORE, 0);
    hasNewBestScore_ = false;
}

void ScoreManager::AddScore(int amount) {
    // Scores are 32-bit; saturate rather than wrap (after some 68 years of play).
    score_ = engine::math::SaturatingAdd(score_, amount);
    // Raised before the best score moves: with a best of 5 and a score of 6, handlers here still
    // read BestScore() as 5.
    ScoreUpdated.Raise(score_);
    if (score_ > bestScore_) {
        UpdateHighScore(score_);
        hasNewBestScore_ = true;
    } else {
        hasNewBestScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore) {
    if (bestScore_ >= newHighScore) return;
    bestScore_ = newHighScore;
    engine::PlayerStore().SetInt(BESTSCORE, bestScore_);
    BestScoreUpdated.Raise(bestScore_);
    ServicesManager::UploadBestScoreIfNamed();
}

}  // namespace VantryGames
