#pragma once
// The score keeper: the current run's score (whole seconds survived), the best score kept on
// the device, and whether the run is above the previous best. A rising best score is
// uploaded to the online leaderboard when the player has registered a name.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"

namespace VantryGames {

// The score keeper's events, one set per engine (engine/core/PerEngine.h); each starts holding
// a handler that does nothing.
struct ScoreManagerStatics {
    engine::Event<int> scoreUpdated = engine::Event<int>::WithNoOpHandler();
    engine::Event<int> bestScoreUpdated = engine::Event<int>::WithNoOpHandler();
};

class ScoreManager : public engine::Component {
public:
    static constexpr std::string_view BESTSCORE = "BESTSCORE";
    static inline engine::PerEngineEvent<&ScoreManagerStatics::scoreUpdated> ScoreUpdated;
    static inline engine::PerEngineEvent<&ScoreManagerStatics::bestScoreUpdated> BestScoreUpdated;

    int Score() const { return score_; }
    int BestScore() const { return bestScore_; }
    bool HasNewBestScore() const { return hasNewBestScore_; }

    void Reset();  // score 0, best score reloaded from the store, flag cleared
    void AddScore(int amount);
    void UpdateHighScore(int newHighScore);  // raises the best score if the argument exceeds it

protected:
    void Start() override { Reset(); }

private:
    int score_ = 0;
    int bestScore_ = 0;
    bool hasNewBestScore_ = false;
};

}  // namespace VantryGames
