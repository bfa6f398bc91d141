#pragma once
// One entry of the online leaderboard: a player's name as the service sent it and the best
// score in whole seconds. PlayerLeaderboardDataComparer orders entries highest score first.
//
//   std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return PlayerLeaderboardDataComparer().Compare(a, b) < 0; });

#include <string>

namespace VantryGames {

class PlayerLeaderboardData {
public:
    PlayerLeaderboardData() = default;  // empty name, score 0

    const std::string& Name() const { return name_; }
    int BestScore() const { return bestScore_; }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetBestScore(int bestScore) { bestScore_ = bestScore; }

private:
    std::string name_;
    int bestScore_ = 0;
};

class PlayerLeaderboardDataComparer {
public:
    // 1 when x scores below y, -1 when above, 0 when equal: sorting puts the highest first.
    int Compare(const PlayerLeaderboardData& x, const PlayerLeaderboardData& y) const {
        if (x.BestScore() < y.BestScore()) return 1;
        if (x.BestScore() > y.BestScore()) return -1;
        return 0;
    }
};

}  // namespace VantryGames
