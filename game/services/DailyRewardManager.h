#pragma once
// The daily reward timer: when the next reward may be claimed, kept in the player store so it
// survives restarts, and the random coin amount of a claim. Reach it through
// ServicesManager::Instance()->DailyRewardManager().
//
//   if (timer->CanRewardNow()) { timer->ResetNextRewardTime(); int coins = timer->GetRandomReward(); }
//   engine::TimeSpan left = timer->TimeUntilNextReward();   // left.Hours(), left.Minutes() ...
//
// Nothing is cached: every query reads the stored text again, so the store is the only state.
// The stored text is the signed decimal of the packed date-time (engine/platform/PackedDateTime.h);
// an absent, empty or unreadable text means no reward has been claimed yet, so one is due now.
// The period is measured on the instant scale: a change of time zone or daylight saving does
// not move the next reward time; a change of the device clock does.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/DateTime.h"

namespace VantryGames {

class DailyRewardManager : public engine::Component {
public:
    static constexpr std::string_view NextRewardTimePPK = "VANTRYGAMES_DAILY_REWARD_TIME";

    // The waiting period is rewardHours:rewardMinutes:rewardSeconds (any values; a sum past the
    // calendar's end puts the next reward on 9999-12-31).
    int rewardHours = 6;
    int rewardMinutes = 0;
    int rewardSeconds = 0;
    int minRewardValue = 150;  // smallest amount drawn, before rounding down to a multiple of 5
    int maxRewardValue = 200;  // largest amount drawn (inclusive)

    engine::TimeSpan TimeUntilNextReward() const;  // next reward time minus now; <= 0 when due
    bool CanRewardNow() const;                     // a remaining time of exactly zero is due
    int GetRandomReward() const;  // uniform in minRewardValue..maxRewardValue, truncated to a multiple of 5
    void ResetNextRewardTime();   // next reward = now + period; stored and flushed at once

private:
    engine::DateTime NextRewardTime() const { return GetNextRewardTime(); }
    engine::DateTime GetNextRewardTime() const;
    void SaveNextRewardTime(engine::DateTime time);

    mutable std::string reportedUnreadableText_;  // logs each unreadable stored text once, not every frame
};

}  // namespace VantryGames
