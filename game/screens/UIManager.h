#pragma once
// The gameplay screen: the one interface component of the gameplay scene, reached through
// UIManager::Instance(). It owns the panels around a run (the HUD with health bar, score clock
// and coins; the menu panel, title menu at first open and game-over panel after a run; the
// revive panel with its countdown; the settings and services groups; the sound, music,
// vibration and reduce-flashing switches; the daily reward button) and carries the handlers of their buttons.
//
//   auto& ui = canvasObject.AddComponent<UIManager>();
//   ui.gameplayUI = hud;  ui.healthBarImg = bar;  ...          // every field is set by the scene
//   playButton.onClick.AddListener(&ui, &UIManager::PlayButtonSound);
//   playButton.onClick.AddListener(&ui, &UIManager::PlayBtn);
//   restartButton.onClick.AddListener(&ui, &UIManager::RestartBtn, 0.5f);  // a bound delay
//
// It follows GameManager::GameStateChanged and PlayerController::HealthChanged while enabled (HUD on Playing, revive panel 0.5 s
// after Revive, game-over panel 0.5 s after GameOver) and rewrites every HUD text each frame:
// the score and best score as clocks (00:01:05, 1.01:00:00; game/screens/HudText.h), the
// coins, the switches' faces and the daily reward caption ("Grap" when due, else 5:3:9).
// Handlers play no sound and check no state; PlayButtonSound() is the click, bound separately.
// Only the newest screen lives: creating a second destroys the first's whole object at once.
// The daily reward, leaderboard, rating and placeholder buttons are in UIManagerRewards.cpp.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Routine.h"
#include "game/flow/GameState.h"
#include "game/flow/SceneNames.h"
#include "game/player/PlayerController.h"

namespace engine {
class Animator;
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

class LeaderboardViewController;
class RewardedCoinsController;
class UIManager;

// The screen's slot, one per engine (engine/core/PerEngine.h).
struct UIManagerStatics {
    engine::Ref<UIManager> instance;
};

class UIManager : public engine::Component {
public:
    static constexpr const char* kCharacterSceneName = scenes::kCharacter;
    static constexpr const char* kUpgradeSceneName = scenes::kUpgrade;
    static constexpr float kSceneButtonDelaySeconds = 0.5f;  // before the character or upgrade scene loads
    static constexpr float kPanelDelaySeconds = 0.5f;        // before the revive or game-over panel shows
    static constexpr float kHealthBarSeconds = 0.5f;         // one health bar animation
    static constexpr const char* kRewardDueCaption = "Grap";

    static UIManager* Instance() { return instance_.Get(); }

    // --- scene references, in the screen's declaration order
    engine::Ref<engine::SceneObject> gameplayUI;       // the in-run HUD
    engine::Ref<engine::Image> healthBarImg;           // horizontal fill 0..1
    engine::Ref<engine::Text> currentHealthTxt;
    engine::Ref<engine::Text> maxHealthTxt;            // "/" and the maximum
    engine::Ref<engine::Text> scoreTxt;
    engine::Ref<engine::Text> coinsTxt;
    engine::Ref<engine::SceneObject> reviveUI;
    engine::Ref<engine::Image> reviveCoverImg;         // runs from 1 down to 0 over the countdown
    engine::Ref<engine::SceneObject> gameOverUI;       // title menu at first open, game-over panel after a run
    engine::Ref<engine::Text> gameNameTxt;
    engine::Ref<engine::Text> bestScoreTxt;            // "BEST: " and the clock
    engine::Ref<engine::Button> dailyRewardBtn;
    engine::Ref<engine::Text> dailyRewardText;
    engine::Ref<engine::SceneObject> playBtn;
    engine::Ref<engine::SceneObject> restartBtn;
    engine::Ref<engine::SceneObject> soundOnBtn;       // face shown while sound is on
    engine::Ref<engine::SceneObject> soundOffBtn;      // face shown while sound is muted
    engine::Ref<engine::SceneObject> musicOnBtn;
    engine::Ref<engine::SceneObject> musicOffBtn;
    engine::Ref<engine::SceneObject> vibrationOnBtn;   // face shown while the crash vibrates
    engine::Ref<engine::SceneObject> vibrationOffBtn;
    engine::Ref<engine::SceneObject> reduceFlashingOnBtn;   // face shown while the wreck fades
    engine::Ref<engine::SceneObject> reduceFlashingOffBtn;  // face shown while the wreck flashes
    engine::Ref<LeaderboardViewController> leaderboardViewController;  // hidden child view
    engine::Ref<RewardedCoinsController> rewardedCoinsControl;         // hidden child view
    // Animation state names (the clips' names) of the two groups.
    std::string servicesBtns_Show = "ServicesBtns_Show";
    std::string servicesBtns_Hide = "ServicesBtns_Hide";
    std::string settingBtns_Hide = "SettingBtns_Hide";
    std::string settingBtns_Show = "SettingBtns_Show";
    engine::Ref<engine::Animator> settingAnim;
    engine::Ref<engine::Animator> servicesAnim;

    // Starts a new AdjustingHealthBar routine; earlier ones keep running (each lasts 0.5 s,
    // so the last call's target remains). Called on every health change of the player's car.
    void UpdateHealthBar(float maxHealth, float currentHealth);
    // Shows the reward popup after delay seconds and counts coins into the wallet.
    void StartReward(float delay, int coins);

    // --- button handlers (UIManager.cpp)
    void PlayButtonSound();           // the sound manager's button sound
    void PlayBtn();                   // GameManager::PlayingGame()
    void RestartBtn(float delay);     // reloads the active scene after delay seconds
    void CharacterBtn();              // "Character" after 0.5 s
    void SettingBtn();                // services group out, settings group in
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();           // game/services/VibrationSwitch.h
    void ToggleReduceFlashing();      // game/services/FlashingSwitch.h
    void UpgradeBtn();                // "Upgrade" after 0.5 s
    void BackBtn();                   // settings group out, services group in
    void SkipBtn();                   // hides the revive panel (ending its countdown), then GameOver()
    // --- button handlers (UIManagerRewards.cpp)
    void DailyRewardBtn();            // restarts the timer, draws the amount, popup after 0.5 s
    void LeaderboardBtn();            // shows the leaderboard view and calls its OnShow()
    void RateAppBtn();                // opens the share service's AppUrl
    void NativeShareBtn() {}          // no action
    void FreeCoinsBtn() {}            // no action
    void ReviveBtn() {}               // no action

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void GameManager_GameStateChanged(GameState obj);
    void PlayerController_HealthChanged(HealthChange change);
    void UpdateMusicButtons();
    void UpdateMuteButtons();
    void UpdateVibrationButtons();
    void UpdateFlashingButtons();
    bool HasGroupAnimators() const;  // both groups' animators are wired (asserted)
    void UpdateDailyRewardButton();  // UIManagerRewards.cpp
    void HideLeaderboardView();      // UIManagerRewards.cpp

    engine::Routine ShowGameOverUI(float delay);
    engine::Routine ShowReviveUI(float delay);
    engine::Routine ReviveCountDown();
    engine::Routine AdjustingHealthBar(float maxHealth, float currentHealth);
    engine::Routine RewardingCoins(float delay, int coins);  // UIManagerRewards.cpp

    static inline engine::PerEngineRef<&UIManagerStatics::instance> instance_;
};
