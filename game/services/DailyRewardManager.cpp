#include "game/services/DailyRewardManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PackedDateTime.h"
#include "engine/platform/StoreSubsystem.h"

namespace VantryGames {

engine::TimeSpan DailyRewardManager::TimeUntilNextReward() const {
    const engine::DateTime next = NextRewardTime();
    return next - engine::LocalClock::UtcNow();  // now is read after the stored time
}

bool DailyRewardManager::CanRewardNow() const { return TimeUntilNextReward() <= engine::TimeSpan{}; }

int DailyRewardManager::GetRandomReward() const {
    const int drawn = engine::Random::RangeInclusive(minRewardValue, maxRewardValue);
    return drawn / 5 * 5;  // truncation toward zero, as C++ division does
}

void DailyRewardManager::ResetNextRewardTime() {
    const engine::TimeSpan period = engine::TimeSpan::FromHoursMinutesSeconds(rewardHours, rewardMinutes, rewardSeconds);
    // Clamped so that even a period past the calendar's end is read back, in any zone.
    SaveNextRewardTime(engine::ClampToEveryZonesCalendar(engine::LocalClock::UtcNow() + period));
}

engine::DateTime DailyRewardManager::GetNextRewardTime() const {
    const std::string stored = engine::PlayerStore().GetString(NextRewardTimePPK);
    if (stored.empty()) return engine::LocalClock::UtcNow();
    if (const auto packed = engine::ParseSignedDecimal(stored)) {
        if (const auto time = engine::UnpackDateTime(*packed)) return *time;
    }
    // A damaged store: the reward counts as due, and the text stays for a claim to overwrite.
    if (stored != reportedUnreadableText_) {
        reportedUnreadableText_ = stored;
        constexpr std::size_t kShownCharacters = 40;
        const std::string shown = stored.size() > kShownCharacters ? stored.substr(0, kShownCharacters) + "..." : stored;
        engine::Log::Warning("daily reward: the stored next reward time \"" + shown +
                             "\" is not a valid date-time; the reward is due now and the next claim replaces it");
    }
    return engine::LocalClock::UtcNow();
}

void DailyRewardManager::SaveNextRewardTime(engine::DateTime time) {
    engine::KeyValueStore& store = engine::PlayerStore();
    store.SetString(NextRewardTimePPK, std::to_string(engine::PackLocalDateTime(time)));
    store.Save();  // the one services write that must survive a power cut
}

}  // namespace VantryGames
