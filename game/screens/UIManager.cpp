// The gameplay screen: singleton rule, reaction to the game state, the first arrangement, the
// per-frame HUD, the revive countdown, the game-over panel, the health bar and the buttons of
// play, restart, scenes, settings, sound and skip.

#include "game/screens/UIManager.h"

#include "engine/core/Expect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/NewestInstance.h"
#include "game/screens/HudText.h"
#include "game/screens/RewardedCoinsController.h"
#include "game/services/SceneRefSetters.h"
#include "game/services/CoinManager.h"
#include "game/services/FlashingSwitch.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationSwitch.h"

namespace {

VantryGames::ServicesManager* Services() { return VantryGames::ServicesManager::Instance(); }

// The registry's sounds, which the screen's switches and buttons count on (asserted).
VantryGames::SoundManager* Sounds() {
    // A missing sound manager is reported by the expectation and still comes back as null, so
    // callers have to test the result.
    VantryGames::ServicesManager* services = Services();
    VantryGames::SoundManager* sounds = services != nullptr ? services->SoundManager() : nullptr;
    return SWERVE_EXPECT(sounds != nullptr,
                         "screen: the gameplay screen needs the registry's sounds; set ServicesManager::soundManager")
               ? sounds
               : nullptr;
}

// The fraction is clamped, so a last frame that overshoots cannot pass the target: Lerp(1, 0, 1.2)
// is 0.
float Lerp(float from, float to, float fraction) { return from + (to - from) * engine::math::Clamp01(fraction); }

}  // namespace

// --- life ----------------------------------------------------------------------------------

void UIManager::Awake() { ClaimNewestInstance(instance_, *this); }

void UIManager::OnDestroy() { ReleaseInstance(instance_, *this); }

// Both events belong to their classes, not to an instance, so they can outlive this screen. Each
// subscription here needs its counterpart in OnDisable, or an event could call a screen that is
// gone; while disabled, the screen misses changes.
void UIManager::OnEnable() {
    GameManager::GameStateChanged.Subscribe(this, &UIManager::GameManager_GameStateChanged);
    PlayerController::HealthChanged.Subscribe(this, &UIManager::PlayerController_HealthChanged);
}

void UIManager::OnDisable() {
    GameManager::GameStateChanged.Unsubscribe(this, &UIManager::GameManager_GameStateChanged);
    PlayerController::HealthChanged.Unsubscribe(this, &UIManager::PlayerController_HealthChanged);
}

void UIManager::Start() {
    // After a restart this block is skipped, and the panels stay as the scene set them until a
    // state change arranges them.
    if (!GameManager::isRestart) {
        // Opened, not restarted: the menu panel is the title menu.
        SetShown(gameplayUI, false);
        SetShown(reviveUI, false);
        SetShown(rewardedCoinsControl, false);
        // One panel serves as title menu and game-over panel. The switches below give it the title
        // form, with the play button and without best score, daily reward and restart;
        // ShowGameOverUI later sets the other form.
        SetShown(gameOverUI, true);
        SetShown(bestScoreTxt, false);
        SetShown(dailyRewardBtn, false);
        SetShown(restartBtn, false);
        SetShown(playBtn, true);
    }
    // Outside the condition, so the leaderboard starts hidden after a restart as well.
    HideLeaderboardView();
}

void UIManager::GameManager_GameStateChanged(GameState obj) {
    switch (obj) {
        case GameState::Prepare:
            break;
        case GameState::Playing:
            SetShown(gameplayUI, true);
            SetShown(gameOverUI, false);
            SetShown(reviveUI, false);
            SetShown(rewardedCoinsControl, false);
            break;
        case GameState::Revive:
            // Revive and GameOver go through routines so that their panels appear after a delay;
            // Playing switches its panels at once.
            StartRoutine(ShowReviveUI(kPanelDelaySeconds));
            break;
        case GameState::GameOver:
            StartRoutine(ShowGameOverUI(kPanelDelaySeconds));
            break;
    }
}

// --- HUD -----------------------------------------------------------------------------------

void UIManager::Update() {
    // The switches are polled each frame, so a setting changed from anywhere shows on its buttons
    // without a notification.
    UpdateMusicButtons();
    UpdateMuteButtons();
    UpdateVibrationButtons();
    UpdateFlashingButtons();
    VantryGames::ServicesManager* services = Services();
    const VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
    const VantryGames::CoinManager* wallet = services != nullptr ? services->CoinManager() : nullptr;
    // Score keeper and wallet are required together: if either is missing, all three texts keep
    // what they last showed.
    if (SWERVE_EXPECT(score != nullptr && wallet != nullptr,
                      "screen: the HUD needs the registry's score keeper and wallet; set them in the scene builder")) {
        SetText(scoreTxt, ClockText(score->Score()));
        SetText(bestScoreTxt, "BEST: " + ClockText(score->BestScore()));
        SetText(coinsTxt, std::to_string(wallet->Coins()));
    }
    UpdateDailyRewardButton();
}

void UIManager::UpdateMusicButtons() {
    const VantryGames::SoundManager* sounds = Sounds();
    if (sounds == nullptr) return;
    const bool off = sounds->IsMusicOff();
    // Complementary flags keep one button of the pair visible at a time; the mute, vibration and
    // flashing pairs work the same way.
    SetShown(musicOffBtn, off);
    SetShown(musicOnBtn, !off);
}

void UIManager::UpdateMuteButtons() {
    const VantryGames::SoundManager* sounds = Sounds();
    if (sounds == nullptr) return;
    const bool muted = sounds->IsMuted();
    SetShown(soundOnBtn, !muted);
    SetShown(soundOffBtn, muted);
}

void UIManager::UpdateVibrationButtons() {
    const bool on = VantryGames::IsVibrationOn();
    SetShown(vibrationOnBtn, on);
    SetShown(vibrationOffBtn, !on);
}

void UIManager::UpdateFlashingButtons() {
    const bool calm = VantryGames::IsReduceFlashingOn();
    SetShown(reduceFlashingOnBtn, calm);
    SetShown(reduceFlashingOffBtn, !calm);
}

// --- panels --------------------------------------------------------------------------------

engine::Routine UIManager::ShowReviveUI(float delay) {
    co_await engine::WaitForSeconds(delay);
    // The panel has to be visible before the countdown starts, because ReviveCountDown quits as
    // soon as it finds the panel inactive.
    SetShown(reviveUI, true);
    StartRoutine(ReviveCountDown());
}

// Counts game time frame by frame and uncovers the panel's image as it goes. The wait is read from
// GameManager on each pass, so a change to reviveWaitTime takes effect mid-count. Without a
// GameManager the wait is 0: the panel closes at once and no game over is called.
engine::Routine UIManager::ReviveCountDown() {
    float t = 0.0f;
    while (true) {
        GameManager* game = GameManager::Instance();
        const float waitSeconds = game != nullptr ? game->reviveWaitTime : 0.0f;
        // This test also guards the division below: t starts at 0, so a wait of 0 or less leaves
        // here and never becomes a divisor.
        if (t >= waitSeconds) {
            SetShown(reviveUI, false);
            if (game != nullptr) game->GameOver();
            co_return;
        }
        // A hidden panel (SkipBtn) ends the countdown without a second game over.
        const engine::SceneObject* panel = reviveUI.Get();
        if (panel == nullptr || !panel->ActiveInHierarchy()) co_return;
        t += engine::Time::DeltaTime();
        // With a wait of 5 seconds, the cover is half full at t = 2.5 and empty at 5.
        if (engine::Image* cover = reviveCoverImg.Get()) cover->SetFillAmount(Lerp(1.0f, 0.0f, t / waitSeconds));
        co_await engine::NextFrame{};
    }
}

engine::Routine UIManager::ShowGameOverUI(float delay) {
    co_await engine::WaitForSeconds(delay);
    // Turns the shared menu panel from its title form into the game-over form: the game's name and
    // the play button give way to the best score, restart and the daily reward.
    SetShown(gameplayUI, false);
    SetShown(gameOverUI, true);
    SetShown(gameNameTxt, false);
    SetShown(bestScoreTxt, true);
    SetShown(playBtn, false);
    SetShown(restartBtn, true);
    SetShown(dailyRewardBtn, true);
}

// --- health bar ----------------------------------------------------------------------------

void UIManager::PlayerController_HealthChanged(HealthChange change) {
    UpdateHealthBar(change.maxHealth, change.currentHealth);
}

// Returns without waiting for the bar; the routine carries the movement over the following frames.
void UIManager::UpdateHealthBar(float maxHealth, float currentHealth) {
    StartRoutine(AdjustingHealthBar(maxHealth, currentHealth));
}

engine::Routine UIManager::AdjustingHealthBar(float maxHealth, float currentHealth) {
    // The numbers are written before the first wait while the bar eases after them. For 62.5 of
    // 100 the texts read "62.5" and "/100", and the bar heads for 0.625.
    SetText(maxHealthTxt, "/" + HealthNumberText(maxHealth));
    SetText(currentHealthTxt, HealthNumberText(currentHealth));
    engine::Image* bar = healthBarImg.Get();
    // The movement starts from the fill the bar shows now, not from the previous health value.
    const float currentFillAmount = bar != nullptr ? bar->FillAmount() : 0.0f;
    // A maximum of 0 (or less) would make the target NaN or infinite: read it as an empty bar.
    const float nextFillAmount = maxHealth > 0.0f ? currentHealth / maxHealth : 0.0f;
    const float time = kHealthBarSeconds;
    float t = 0.0f;
    do {
        // Time is added before the bar is written, so the pass that ends the loop has t / time at
        // 1 or more and the clamp puts the bar on its target.
        t += engine::Time::DeltaTime();
        // The image is looked up again on each pass, since it may have been destroyed during the
        // wait.
        if ((bar = healthBarImg.Get()) != nullptr) bar->SetFillAmount(Lerp(currentFillAmount, nextFillAmount, t / time));
        co_await engine::NextFrame{};
    } while (t < time);
}

// --- buttons -------------------------------------------------------------------------------

void UIManager::PlayButtonSound() {
    // The handlers below do not play this themselves; a button that should click needs this
    // handler as well.
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->button, true, 1.0f);
}

void UIManager::PlayBtn() {
    // No panel is switched here: GameManager_GameStateChanged does that when the state becomes
    // Playing.
    if (GameManager* game = GameManager::Instance()) game->PlayingGame();
}

void UIManager::RestartBtn(float delay) {
    // Restarting means loading the active scene again by its name, after the delay the caller
    // passes.
    if (GameManager* game = GameManager::Instance()) game->LoadScene(engine::SceneManager::ActiveSceneName(), delay);
}

void UIManager::CharacterBtn() {
    if (GameManager* game = GameManager::Instance()) game->LoadScene(kCharacterSceneName, kSceneButtonDelaySeconds);
}

void UIManager::UpgradeBtn() {
    if (GameManager* game = GameManager::Instance()) game->LoadScene(kUpgradeSceneName, kSceneButtonDelaySeconds);
}

void UIManager::SettingBtn() {
    // Both animators are checked before either plays; otherwise one group could hide without the
    // other appearing.
    if (!HasGroupAnimators()) return;
    servicesAnim->Play(servicesBtns_Hide);
    settingAnim->Play(settingBtns_Show);
}

void UIManager::BackBtn() {
    if (!HasGroupAnimators()) return;
    // The reverse of SettingBtn: the settings group leaves and the services group returns.
    settingAnim->Play(settingBtns_Hide);
    servicesAnim->Play(servicesBtns_Show);
}

bool UIManager::HasGroupAnimators() const {
    return SWERVE_EXPECT(settingAnim && servicesAnim, "screen: settingAnim and servicesAnim need the groups' Animators");
}

void UIManager::ToggleSound() {
    // Just the setting changes here; UpdateMuteButtons swaps the buttons in Update, as its
    // siblings do for the other toggles.
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->ToggleMute();
}

void UIManager::ToggleMusic() {
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->ToggleMusic();
}

void UIManager::ToggleVibration() { VantryGames::ToggleVibration(); }

void UIManager::ToggleReduceFlashing() { VantryGames::ToggleReduceFlashing(); }

void UIManager::SkipBtn() {
    // Declines the revive before the time runs out. The panel goes first, which is the signal the
    // running countdown looks for, and then the game over is called from here.
    SetShown(reviveUI, false);
    if (GameManager* game = GameManager::Instance()) game->GameOver();
}
