#pragma once
// The gameplay screen as an editor would have laid it out: one canvas (1080 x 1920 portrait)
// holding the UIManager with every reference set and every control bound, and the services the
// screen polls.
//
//   AddScreenServices(registry, services);           // inside the registry's builder
//   UIManager& ui = BuildGameplayUi();               // after the game controller
//
// Object names (tests find them by name): "GameplayCanvas" (the UIManager, the PauseController
// and the SteerHint), "GameplayUI" (HUD: "HealthBar", "CurrentHealthTxt", "MaxHealthTxt",
// "ScoreTxt", "CoinsTxt", "PauseBtn"), "SteerHintUI" (the first-run hint: "SteerHintTxt",
// "SteerLeftHint", "SteerRightHint"), "GameOverUI" (menu panel: "GameNameTxt", "BestScoreTxt",
// "PlayBtn", "RestartBtn",
// "DailyRewardBtn" with "DailyRewardText", the group "ServicesBtns" with "UpgradeBtn",
// "CharacterBtn", "LeaderboardBtn", "RateAppBtn", "TwitterBtn", "FacebookBtn", "FreeCoinsBtn", "SettingBtn", and
// the group "SettingBtns" with "SoundOnBtn", "SoundOffBtn", "MusicOnBtn", "MusicOffBtn",
// "VibrationOnBtn", "VibrationOffBtn", "ReduceFlashingOnBtn", "ReduceFlashingOffBtn",
// "BackBtn"), "ReviveUI" ("ReviveBtn" under "ReviveCover", "SkipBtn"), "PauseUI" ("ResumeBtn",
// "HomeBtn"), "RewardedCoins" (the popup: "Sunburst", "RewardCoinTxt") and
// "LeaderboardViewSlot", the parent of the leaderboard view. The restart button reloads the
// scene kRestartDelaySeconds after its click.

#include "engine/core/SceneObject.h"

class UIManager;

namespace VantryGames {
class ServicesManager;
}  // namespace VantryGames

namespace content {

inline constexpr float kRestartDelaySeconds = 0.5f;  // lets the click sound play before the reload

// The daily reward timer, the share service and the leaderboard client (offline until given
// settings) on the registry's object.
void AddScreenServices(engine::SceneObject& registry, VantryGames::ServicesManager& services);

// The screen's canvas in the scene being built; returns its UIManager.
UIManager& BuildGameplayUi();

}  // namespace content
