// The gameplay screen's services group: the daily reward button with its live caption, the
// claim through the coin reward popup, the leaderboard view, the rating link and the buttons
// that carry no action.

#include "engine/core/Expect.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/OpenUrl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/HudText.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/screens/RewardedCoinsController.h"
#include "game/screens/UIManager.h"
#include "game/services/DailyRewardManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/ShareManager.h"

namespace {

// Null when there is no service registry. Each caller checks the result first and returns without
// doing anything.
VantryGames::DailyRewardManager* DailyReward() {
    VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    return services != nullptr ? services->DailyRewardManager() : nullptr;
}

}  // namespace

// Without the service, caption and button keep what they last showed. The two are tested
// separately, so a scene that wires only one of them still gets that one updated.
void UIManager::UpdateDailyRewardButton() {
    const VantryGames::DailyRewardManager* timer = DailyReward();
    if (timer == nullptr) return;
    engine::Text* caption = dailyRewardText.Get();
    engine::Button* button = dailyRewardBtn.Get();
    if (timer->CanRewardNow()) {
        if (caption != nullptr) caption->text = kRewardDueCaption;
        if (button != nullptr) button->interactable = true;
    } else {
        // Whole days are left out: 26:00:05 left reads 2:0:5.
        // One reading of the time left, so the three numbers belong to the same instant.
        if (caption != nullptr) {
            const engine::TimeSpan left = timer->TimeUntilNextReward();
            caption->text = CountdownText(left.Hours(), left.Minutes(), left.Seconds());
        }
        if (button != nullptr) button->interactable = false;
    }
}

void UIManager::DailyRewardBtn() {
    VantryGames::DailyRewardManager* timer = DailyReward();
    if (timer == nullptr) return;
    // The timer restarts at the click, not when the popup opens. The amount is drawn now as well
    // and travels as a routine argument through the 0.5 s wait.
    timer->ResetNextRewardTime();
    const int amount = timer->GetRandomReward();
    StartRoutine(RewardingCoins(kPanelDelaySeconds, amount));
}

void UIManager::StartReward(float delay, int coins) { StartRoutine(RewardingCoins(delay, coins)); }

// Shared by DailyRewardBtn() and StartReward(). Both parameters are taken by value, so they stay
// valid in the coroutine after the caller has returned.
engine::Routine UIManager::RewardingCoins(float delay, int coins) {
    co_await engine::WaitForSeconds(delay);
    // Looked up after the wait, so the check covers the popup as it is when it gets used.
    RewardedCoinsController* popup = rewardedCoinsControl.Get();
    if (!SWERVE_EXPECT(popup != nullptr, "screen: rewardedCoinsControl needs the reward popup")) co_return;
    // The popup is a hidden child view, so its object is switched on before the count starts.
    popup->Owner().SetActive(true);
    popup->StartReward(coins);
}

void UIManager::HideLeaderboardView() {
    LeaderboardViewController* view = leaderboardViewController.Get();
    // The expectation's result is also the branch condition, so an unwired view is reported and
    // skipped, not dereferenced.
    if (SWERVE_EXPECT(view != nullptr, "screen: leaderboardViewController needs the leaderboard view")) {
        view->Owner().SetActive(false);
    }
}

void UIManager::LeaderboardBtn() {
    LeaderboardViewController* view = leaderboardViewController.Get();
    if (!SWERVE_EXPECT(view != nullptr, "screen: leaderboardViewController needs the leaderboard view")) return;
    view->Owner().SetActive(true);
    view->OnShow();
}

void UIManager::RateAppBtn() {
    VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    // Both the registry and its share service must exist, otherwise the click does nothing.
    if (services == nullptr || services->ShareManager() == nullptr) return;
    engine::OpenUrl(services->ShareManager()->AppUrl());
}
