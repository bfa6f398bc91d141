// The gameplay screen's layout on a 1080 x 1920 portrait canvas, centre origin, y up.
// Sections: helpers / HUD with the pause button / first-run hint / menu panel with its two button
// groups / revive panel / pause panel / reward popup / the screen itself / services.

#include "content/GameplayUi.h"

#include <functional>
#include <string>
#include <utility>

#include "content/LeaderboardView.h"
#include "content/ScreenWidgets.h"
#include "content/UiSprites.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/PauseController.h"
#include "game/screens/RewardedCoinsController.h"
#include "game/screens/SteerHint.h"
#include "game/screens/UIManager.h"
#include "game/services/DailyRewardManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/ShareManager.h"

namespace content {
namespace {

using engine::Color;
using engine::Transform;
using engine::Vector2;

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
const Color kPanel{0.12f, 0.14f, 0.2f, 0.92f};
const Color kPrimary{0.98f, 0.6f, 0.15f, 1.0f};
const Color kSecondary{0.22f, 0.5f, 0.9f, 1.0f};
const Color kGood{0.25f, 0.72f, 0.36f, 1.0f};
const Color kBad{0.85f, 0.3f, 0.25f, 1.0f};
const Color kGold{1.0f, 0.82f, 0.2f, 1.0f};
const Color kHealth{0.9f, 0.2f, 0.25f, 1.0f};
const Color kRate{0.95f, 0.45f, 0.55f, 1.0f};
const Color kShare{0.2f, 0.68f, 0.85f, 1.0f};
const Color kGoldButton{0.96f, 0.68f, 0.12f, 1.0f};
const Color kNeutral{0.42f, 0.46f, 0.58f, 1.0f};
const Color kHudBack{0.08f, 0.1f, 0.16f, 0.5f};
const Color kTitleShadow{0.16f, 0.07f, 0.0f, 0.8f};

constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopCentre{0.5f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};

// Where the two button groups of the menu panel sit when shown, and when slid out below the
// screen (the canvas's bottom edge is at -960, so a hidden group takes no presses).
constexpr Vector2 kGroupShown{0.0f, -640.0f};
constexpr Vector2 kGroupHidden{0.0f, -1300.0f};
constexpr float kGroupSlideSeconds = 0.25f;

// --- helpers -------------------------------------------------------------------------------

engine::RectTransform& MakeRect(std::string name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    engine::RectTransform& rect = engine::RectTransform::CreateUiObject(std::move(name), &parent);
    rect.SetAnchors(anchor, anchor);
    rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

engine::RectTransform& MakeCentred(std::string name, Transform& parent, Vector2 position, Vector2 size) {
    engine::RectTransform& rect = MakeRect(std::move(name), parent, kCentre, position, size);
    rect.pivot = kCentre;
    return rect;
}

engine::RectTransform& MakeStretched(std::string name, Transform& parent) {
    engine::RectTransform& rect = engine::RectTransform::CreateUiObject(std::move(name), &parent);
    rect.SetAnchors(Vector2{0.0f}, Vector2{1.0f});
    rect.sizeDelta = Vector2{0.0f};
    return rect;
}

engine::Image& AddImage(engine::RectTransform& rect, const engine::Sprite& sprite, const Color& color) {
    auto& image = rect.Owner().AddComponent<engine::Image>();
    image.sprite = sprite;
    image.type = sprite.HasBorders() ? engine::ImageType::Sliced : engine::ImageType::Simple;
    image.color = color;
    return image;
}

// A full-screen shade that keeps presses from what lies beneath.
void AddShade(Transform& parent) { AddImage(MakeStretched("Shade", parent), engine::Sprite{}, kDim); }

engine::Text& AddLabel(engine::RectTransform& rect, std::string text, float fontSize,
                       engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter, const Color& color = kWhite) {
    auto& label = rect.Owner().AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    return label;
}

struct CaptionedButton {
    engine::Button& button;
    engine::Text& caption;
};

CaptionedButton MakeButton(std::string name, Transform& parent, Vector2 position, Vector2 size, const Color& color,
                           std::string caption, float fontSize = 56.0f) {
    engine::RectTransform& rect = MakeCentred(std::move(name), parent, position, size);
    AddImage(rect, UiSprites::Get().button, color);
    auto& button = rect.Owner().AddComponent<engine::Button>();
    engine::Text& label = AddLabel(MakeStretched("Caption", rect.GetTransform()), std::move(caption), fontSize);
    return {button, label};
}

// Where a button's icon goes: above a short caption, or before a caption on the same line.
enum class IconPlace { AboveCaption, BeforeCaption };

// Puts a white icon on a button and moves its caption out of the icon's way. The icon takes
// no presses, so the button still gets every press on it.
void AddIcon(CaptionedButton& made, const engine::Sprite& icon, IconPlace place, float iconSizeUnits) {
    Transform& buttonTransform = made.button.GetTransform();
    auto* buttonRect = made.button.GetComponent<engine::RectTransform>();
    const Vector2 size = buttonRect->sizeDelta;
    auto* captionRect = made.caption.GetComponent<engine::RectTransform>();
    const float lipUnits = 10.0f;  // the button sprite's darker bottom edge (UiSprites)
    if (place == IconPlace::AboveCaption) {
        const float captionHeight = made.caption.fontSize * 1.1f;
        AddImage(MakeCentred("Icon", buttonTransform, Vector2{0.0f, captionHeight * 0.5f + lipUnits * 0.5f},
                             Vector2{iconSizeUnits}),
                 icon, kWhite)
            .raycastTarget = false;
        captionRect->SetAnchors(Vector2{0.0f, 0.0f}, Vector2{1.0f, 0.0f});
        captionRect->pivot = Vector2{0.5f, 0.0f};
        captionRect->sizeDelta = Vector2{0.0f, captionHeight};
        captionRect->anchoredPosition = Vector2{0.0f, lipUnits + 4.0f};
    } else {
        const float iconX = -size.x * 0.5f + iconSizeUnits * 0.5f + 22.0f;
        AddImage(MakeCentred("Icon", buttonTransform, Vector2{iconX, lipUnits * 0.5f}, Vector2{iconSizeUnits}), icon, kWhite)
            .raycastTarget = false;
        const float captionLeft = iconSizeUnits + 30.0f;
        captionRect->sizeDelta = Vector2{-captionLeft - 12.0f, 0.0f};
        captionRect->anchoredPosition = Vector2{captionLeft * 0.5f - 6.0f, lipUnits * 0.5f};
    }
}

CaptionedButton MakeIconButton(std::string name, Transform& parent, Vector2 position, Vector2 size, const Color& color,
                               std::string caption, float fontSize, const engine::Sprite& icon, IconPlace place,
                               float iconSizeUnits) {
    CaptionedButton made = MakeButton(std::move(name), parent, position, size, color, std::move(caption), fontSize);
    AddIcon(made, icon, place, iconSizeUnits);
    return made;
}

// The click sound first, then the control's own handler, as every button of the screen does.
void Bind(engine::Button& button, UIManager& ui, void (UIManager::*handler)()) {
    button.onClick.AddListener(&ui, &UIManager::PlayButtonSound);
    button.onClick.AddListener(&ui, handler);
}

// The same for an action of a service, found through the registry when clicked.
void Bind(engine::Button& button, UIManager& ui, std::function<void()> action) {
    button.onClick.AddListener(&ui, &UIManager::PlayButtonSound);
    button.onClick.AddListener(std::move(action));
}

const VantryGames::ShareManager* LiveShareManager() {
    const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    return services != nullptr ? services->ShareManager() : nullptr;
}

engine::AnimatorState Slide(std::string name, Vector2 from, Vector2 to, float alphaFrom, float alphaTo) {
    engine::AnimatorState state{std::move(name)};
    state.anchoredPosition = {{0.0f, from}, {kGroupSlideSeconds, to}};
    state.alpha = {{0.0f, alphaFrom}, {kGroupSlideSeconds, alphaTo}};
    return state;
}

// A button group that slides in and out by two named states; it starts in defaultState.
engine::Animator& MakeSlidingGroup(std::string name, Transform& parent, const std::string& showState,
                                   const std::string& hideState, bool startShown) {
    engine::RectTransform& rect = MakeCentred(std::move(name), parent, startShown ? kGroupShown : kGroupHidden,
                                              Vector2{1000.0f, 320.0f});
    rect.Owner().AddComponent<engine::CanvasGroup>().alpha = startShown ? 1.0f : 0.0f;
    auto& animator = rect.Owner().AddComponent<engine::Animator>();
    animator.AddState(Slide(showState, kGroupHidden, kGroupShown, 0.0f, 1.0f));
    animator.AddState(Slide(hideState, kGroupShown, kGroupHidden, 1.0f, 0.0f));
    // Each time the menu panel appears the groups come back to their first arrangement.
    animator.defaultState = startShown ? showState : hideState;
    return animator;
}

// --- HUD -----------------------------------------------------------------------------------

void BuildHud(UIManager& ui, Transform& canvas) {
    engine::RectTransform& hud = MakeStretched("GameplayUI", canvas);
    ui.gameplayUI = hud.Owner();
    Transform& root = hud.GetTransform();
    const UiSprites& sprites = UiSprites::Get();

    // The HUD takes no presses, so a finger anywhere still steers the car.
    engine::RectTransform& barBack = MakeRect("HealthBarBack", root, kTopLeft, Vector2{120.0f, -50.0f}, Vector2{500.0f, 64.0f});
    AddImage(barBack, sprites.roundedPanel, kPanel).raycastTarget = false;
    engine::RectTransform& barRect = MakeStretched("HealthBar", barBack.GetTransform());
    barRect.sizeDelta = Vector2{-16.0f, -16.0f};
    engine::Image& bar = AddImage(barRect, engine::Sprite{}, kHealth);
    bar.type = engine::ImageType::Filled;
    bar.fillMethod = engine::FillMethod::Horizontal;
    bar.fillOrigin = engine::FillOrigin::Left;
    bar.raycastTarget = false;
    ui.healthBarImg = bar;
    AddImage(MakeRect("HeartIcon", root, kTopLeft, Vector2{30.0f, -42.0f}, Vector2{80.0f, 80.0f}), sprites.heart, kHealth)
        .raycastTarget = false;
    // Health reads with up to seven digits after a hit ("19.23718/30"): the pill has room for
    // that, and a longer number shrinks rather than spill out of it.
    AddImage(MakeRect("HealthTxtBack", root, kTopLeft, Vector2{120.0f, -120.0f}, Vector2{340.0f, 60.0f}), sprites.roundedPanel,
             kHudBack)
        .raycastTarget = false;
    engine::Text& currentHealth = AddLabel(MakeRect("CurrentHealthTxt", root, kTopLeft, Vector2{130.0f, -120.0f}, Vector2{210.0f, 60.0f}),
                                           "100", 40.0f, engine::TextAlignment::MiddleRight);
    engine::Text& maxHealth = AddLabel(MakeRect("MaxHealthTxt", root, kTopLeft, Vector2{340.0f, -120.0f}, Vector2{110.0f, 60.0f}),
                                       "/100", 40.0f, engine::TextAlignment::MiddleLeft);
    currentHealth.shrinkToFit = maxHealth.shrinkToFit = true;
    ui.currentHealthTxt = currentHealth;
    ui.maxHealthTxt = maxHealth;

    // Dark pills behind the texts keep them readable over the snow's white and the desert's sand.
    AddImage(MakeRect("ScoreBack", root, kTopCentre, Vector2{0.0f, -185.0f}, Vector2{440.0f, 100.0f}), sprites.roundedPanel, kHudBack)
        .raycastTarget = false;
    engine::RectTransform& score = MakeRect("ScoreTxt", root, kTopCentre, Vector2{0.0f, -180.0f}, Vector2{600.0f, 110.0f});
    ui.scoreTxt = AddLabel(score, "00:00:00", 88.0f);

    AddImage(MakeRect("CoinsBack", root, kTopRight, Vector2{-24.0f, -44.0f}, Vector2{360.0f, 84.0f}), sprites.roundedPanel, kHudBack)
        .raycastTarget = false;
    AddImage(MakeRect("CoinIcon", root, kTopRight, Vector2{-300.0f, -50.0f}, Vector2{76.0f, 76.0f}), sprites.coin, kWhite)
        .raycastTarget = false;
    engine::Text& coins = AddLabel(MakeRect("CoinsTxt", root, kTopRight, Vector2{-40.0f, -45.0f}, Vector2{250.0f, 80.0f}), "0", 60.0f,
                                   engine::TextAlignment::MiddleRight);
    coins.shrinkToFit = true;  // up to ten digits
    ui.coinsTxt = coins;
}

// The pause button: the one HUD control that takes presses, in the top-right corner under the
// coin pill, so the canvas's widening on a wide window only moves it further from the score.
void BuildPauseButton(PauseController& pause, Transform& hud) {
    engine::RectTransform& rect = MakeRect("PauseBtn", hud, kTopRight, Vector2{-24.0f, -150.0f}, Vector2{120.0f, 120.0f});
    AddImage(rect, UiSprites::Get().button, kNeutral);
    AddImage(MakeCentred("Icon", rect.GetTransform(), Vector2{0.0f, 5.0f}, Vector2{72.0f}), UiSprites::Get().pause, kWhite)
        .raycastTarget = false;
    // No click sound: the pause holds the sound at once, so the click would only be heard on RESUME.
    auto& button = rect.Owner().AddComponent<engine::Button>();
    button.onClick.AddListener(&pause, &PauseController::PauseBtn);
    button.gamepadFocusable = false;  // a pad pauses with B; A and the d-pad stay the car's during a run
    pause.pauseBtn = rect.Owner();
}

// --- first-run hint ------------------------------------------------------------------------

void BuildSteerHint(SteerHint& hint, Transform& canvas) {
    engine::RectTransform& group = MakeStretched("SteerHintUI", canvas);
    hint.hintUI = group.Owner();
    Transform& root = group.GetTransform();
    const UiSprites& sprites = UiSprites::Get();
    // Nothing here takes presses: the finger that reads the hint steers through it.
    AddImage(MakeCentred("SteerHintBack", root, Vector2{0.0f, 60.0f}, Vector2{960.0f, 120.0f}), sprites.roundedPanel, kHudBack)
        .raycastTarget = false;
    AddLabel(MakeCentred("SteerHintTxt", root, Vector2{0.0f, 60.0f}, Vector2{920.0f, 110.0f}), SteerHint::kText, 52.0f);
    for (const float side : {-1.0f, 1.0f}) {
        engine::RectTransform& pad = MakeCentred(side < 0.0f ? "SteerLeftHint" : "SteerRightHint", root, Vector2{side * 270.0f, -370.0f},
                                                 Vector2{220.0f, 220.0f});
        AddImage(pad, sprites.circle, kHudBack).raycastTarget = false;
        AddImage(MakeCentred("Arrow", pad.GetTransform(), Vector2{0.0f}, Vector2{140.0f}), side < 0.0f ? sprites.back : sprites.steerRight,
                 kWhite)
            .raycastTarget = false;
    }
}

// --- menu panel ----------------------------------------------------------------------------

void BuildServicesGroup(UIManager& ui, Transform& menu) {
    engine::Animator& group = MakeSlidingGroup("ServicesBtns", menu, ui.servicesBtns_Show, ui.servicesBtns_Hide, true);
    ui.servicesAnim = group;
    Transform& root = group.GetTransform();
    const UiSprites& sprites = UiSprites::Get();
    const Vector2 size{220.0f, 120.0f};
    constexpr float kFont = 28.0f;
    constexpr float kIcon = 72.0f;
    const auto make = [&](const char* name, Vector2 position, const Color& color, const char* caption, const engine::Sprite& icon) -> engine::Button& {
        return MakeIconButton(name, root, position, size, color, caption, kFont, icon, IconPlace::AboveCaption, kIcon).button;
    };
    Bind(make("UpgradeBtn", Vector2{-360.0f, 75.0f}, kGood, "UPGRADE", sprites.upgrade), ui, &UIManager::UpgradeBtn);
    Bind(make("CharacterBtn", Vector2{-120.0f, 75.0f}, kSecondary, "CARS", sprites.characters), ui, &UIManager::CharacterBtn);
    Bind(make("LeaderboardBtn", Vector2{120.0f, 75.0f}, kSecondary, "RANKS", sprites.leaderboard), ui, &UIManager::LeaderboardBtn);
    Bind(make("RateAppBtn", Vector2{360.0f, 75.0f}, kRate, "RATE", sprites.rate), ui, &UIManager::RateAppBtn);
    // The share links open in the browser through the live registry's share service.
    Bind(make("TwitterBtn", Vector2{-360.0f, -75.0f}, kShare, "TWEET", sprites.share), ui, [] {
        if (const VantryGames::ShareManager* share = LiveShareManager()) share->TwitterShare();
    });
    Bind(make("FacebookBtn", Vector2{-120.0f, -75.0f}, kShare, "POST", sprites.share), ui, [] {
        if (const VantryGames::ShareManager* share = LiveShareManager()) share->FacebookShare();
    });
    Bind(make("FreeCoinsBtn", Vector2{120.0f, -75.0f}, kGoldButton, "FREE", sprites.coin), ui, &UIManager::FreeCoinsBtn);
    Bind(make("SettingBtn", Vector2{360.0f, -75.0f}, kNeutral, "SETTINGS", sprites.settings), ui, &UIManager::SettingBtn);
}

void BuildSettingsGroup(UIManager& ui, Transform& menu) {
    engine::Animator& group = MakeSlidingGroup("SettingBtns", menu, ui.settingBtns_Show, ui.settingBtns_Hide, false);
    ui.settingAnim = group;
    Transform& root = group.GetTransform();
    const UiSprites& sprites = UiSprites::Get();
    const Vector2 size{280.0f, 140.0f};
    constexpr float kFont = 40.0f;
    constexpr float kIcon = 84.0f;
    const auto make = [&](const char* name, Vector2 position, const Color& color, const char* caption, const engine::Sprite& icon) {
        return MakeIconButton(name, root, position, size, color, caption, kFont, icon, IconPlace::BeforeCaption, kIcon);
    };
    // Each switch has two faces in one place; the screen shows the one that fits the setting.
    // The switches make the top row, BACK sits below where SETTINGS was.
    CaptionedButton soundOn = make("SoundOnBtn", Vector2{-320.0f, 75.0f}, kGood, "ON", sprites.soundOn);
    CaptionedButton soundOff = make("SoundOffBtn", Vector2{-320.0f, 75.0f}, kBad, "OFF", sprites.soundOff);
    CaptionedButton musicOn = make("MusicOnBtn", Vector2{0.0f, 75.0f}, kGood, "ON", sprites.musicOn);
    CaptionedButton musicOff = make("MusicOffBtn", Vector2{0.0f, 75.0f}, kBad, "OFF", sprites.musicOff);
    CaptionedButton vibrationOn = make("VibrationOnBtn", Vector2{320.0f, 75.0f}, kGood, "ON", sprites.vibrationOn);
    CaptionedButton vibrationOff = make("VibrationOffBtn", Vector2{320.0f, 75.0f}, kBad, "OFF", sprites.vibrationOff);
    for (engine::Button* face : {&soundOn.button, &soundOff.button}) Bind(*face, ui, &UIManager::ToggleSound);
    for (engine::Button* face : {&musicOn.button, &musicOff.button}) Bind(*face, ui, &UIManager::ToggleMusic);
    for (engine::Button* face : {&vibrationOn.button, &vibrationOff.button}) {
        Bind(*face, ui, &UIManager::ToggleVibration);
    }
    ui.soundOnBtn = soundOn.button.Owner();
    ui.soundOffBtn = soundOff.button.Owner();
    ui.musicOnBtn = musicOn.button.Owner();
    ui.musicOffBtn = musicOff.button.Owner();
    ui.vibrationOnBtn = vibrationOn.button.Owner();
    ui.vibrationOffBtn = vibrationOff.button.Owner();
    // The reduce-flashing switch says what it does, so it takes the bottom row's width.
    const Vector2 wide{600.0f, 140.0f};
    constexpr float kWideFont = 34.0f;
    CaptionedButton calmOn = MakeIconButton("ReduceFlashingOnBtn", root, Vector2{-140.0f, -75.0f}, wide, kGood,
                                            "REDUCE FLASHING: ON", kWideFont, sprites.calmFlashing, IconPlace::BeforeCaption, kIcon);
    CaptionedButton calmOff = MakeIconButton("ReduceFlashingOffBtn", root, Vector2{-140.0f, -75.0f}, wide, kBad,
                                             "REDUCE FLASHING: OFF", kWideFont, sprites.flashing, IconPlace::BeforeCaption, kIcon);
    for (engine::Button* face : {&calmOn.button, &calmOff.button}) Bind(*face, ui, &UIManager::ToggleReduceFlashing);
    ui.reduceFlashingOnBtn = calmOn.button.Owner();
    ui.reduceFlashingOffBtn = calmOff.button.Owner();
    engine::Button& back = make("BackBtn", Vector2{320.0f, -75.0f}, kNeutral, "BACK", sprites.back).button;
    Bind(back, ui, &UIManager::BackBtn);
    back.cancel = true;  // a gamepad's B; nothing on this screen answers the back signal
}

void BuildMenuPanel(UIManager& ui, Transform& canvas) {
    engine::RectTransform& menu = MakeStretched("GameOverUI", canvas);
    ui.gameOverUI = menu.Owner();
    Transform& root = menu.GetTransform();
    AddShade(root);

    // The title's shadow is the object the screen hides and shows, and the face its child, so
    // the two come and go together and the face draws on top.
    engine::Text& titleShadow = AddLabel(MakeCentred("GameNameTxt", root, Vector2{10.0f, 506.0f}, Vector2{1000.0f, 220.0f}), "SWERVE",
                                         180.0f, engine::TextAlignment::MiddleCenter, kTitleShadow);
    AddLabel(MakeCentred("GameNameFace", titleShadow.GetTransform(), Vector2{-10.0f, 14.0f}, Vector2{1000.0f, 220.0f}), "SWERVE",
             180.0f, engine::TextAlignment::MiddleCenter, kPrimary);
    ui.gameNameTxt = titleShadow;
    ui.bestScoreTxt = AddLabel(MakeCentred("BestScoreTxt", root, Vector2{0.0f, 320.0f}, Vector2{900.0f, 120.0f}),
                               "BEST: 00:00:00", 80.0f);

    CaptionedButton play = MakeButton("PlayBtn", root, Vector2{0.0f, 40.0f}, Vector2{560.0f, 200.0f}, kPrimary, "PLAY", 96.0f);
    Bind(play.button, ui, &UIManager::PlayBtn);
    play.button.primary = true;
    ui.playBtn = play.button.Owner();

    CaptionedButton restart =
        MakeButton("RestartBtn", root, Vector2{0.0f, 40.0f}, Vector2{560.0f, 200.0f}, kPrimary, "RESTART", 88.0f);
    restart.button.onClick.AddListener(&ui, &UIManager::PlayButtonSound);
    restart.button.onClick.AddListener(&ui, &UIManager::RestartBtn, kRestartDelaySeconds);
    restart.button.primary = true;
    ui.restartBtn = restart.button.Owner();

    CaptionedButton daily =
        MakeButton("DailyRewardBtn", root, Vector2{0.0f, -220.0f}, Vector2{560.0f, 140.0f}, kGold, UIManager::kRewardDueCaption, 60.0f);
    daily.caption.Owner().SetName("DailyRewardText");
    daily.caption.color = Color{0.2f, 0.15f, 0.05f, 1.0f};
    Bind(daily.button, ui, &UIManager::DailyRewardBtn);
    ui.dailyRewardBtn = daily.button;
    ui.dailyRewardText = daily.caption;

    BuildServicesGroup(ui, root);
    BuildSettingsGroup(ui, root);
}

// --- revive panel --------------------------------------------------------------------------

void BuildRevivePanel(UIManager& ui, Transform& canvas) {
    engine::RectTransform& panel = MakeStretched("ReviveUI", canvas);
    ui.reviveUI = panel.Owner();
    Transform& root = panel.GetTransform();
    AddShade(root);
    AddLabel(MakeCentred("ReviveTitle", root, Vector2{0.0f, 420.0f}, Vector2{900.0f, 160.0f}), "REVIVE?", 120.0f);

    CaptionedButton revive = MakeButton("ReviveBtn", root, Vector2{0.0f, 0.0f}, Vector2{380.0f, 380.0f}, kGood, "REVIVE", 72.0f);
    revive.button.GetComponent<engine::Image>()->sprite = UiSprites::Get().circle;
    revive.button.GetComponent<engine::Image>()->type = engine::ImageType::Simple;
    Bind(revive.button, ui, &UIManager::ReviveBtn);
    // The cover shrinks towards the top as the countdown runs out.
    engine::Image& cover = AddImage(MakeStretched("ReviveCover", revive.button.GetTransform()), UiSprites::Get().circle,
                                    Color{0.0f, 0.0f, 0.0f, 0.55f});
    cover.type = engine::ImageType::Filled;
    cover.fillMethod = engine::FillMethod::Vertical;
    cover.fillOrigin = engine::FillOrigin::Top;
    cover.raycastTarget = false;
    ui.reviveCoverImg = cover;

    Bind(MakeButton("SkipBtn", root, Vector2{0.0f, -360.0f}, Vector2{440.0f, 130.0f}, kBad, "NO THANKS", 56.0f).button, ui,
         &UIManager::SkipBtn);
}

// --- pause panel ---------------------------------------------------------------------------

void BuildPausePanel(PauseController& pause, UIManager& ui, Transform& canvas) {
    engine::RectTransform& panel = MakeStretched("PauseUI", canvas);
    pause.pauseUI = panel.Owner();
    Transform& root = panel.GetTransform();
    AddShade(root);
    AddLabel(MakeCentred("PauseTitle", root, Vector2{0.0f, 420.0f}, Vector2{900.0f, 160.0f}), "PAUSED", 120.0f);
    const UiSprites& sprites = UiSprites::Get();
    CaptionedButton resume = MakeIconButton("ResumeBtn", root, Vector2{0.0f, 80.0f}, Vector2{560.0f, 200.0f}, kPrimary, "RESUME", 80.0f,
                                            sprites.resume, IconPlace::BeforeCaption, 110.0f);
    resume.button.onClick.AddListener(&ui, &UIManager::PlayButtonSound);
    resume.button.onClick.AddListener(&pause, &PauseController::ResumeBtn);
    resume.button.primary = true;  // the back signal is RESUME too (PauseController), so no cancel button
    CaptionedButton home = MakeIconButton("HomeBtn", root, Vector2{0.0f, -180.0f}, Vector2{440.0f, 150.0f}, kNeutral, "HOME", 64.0f,
                                          sprites.home, IconPlace::BeforeCaption, 90.0f);
    home.button.onClick.AddListener(&ui, &UIManager::PlayButtonSound);
    home.button.onClick.AddListener(&pause, &PauseController::HomeBtn);
}

// --- reward popup --------------------------------------------------------------------------

void BuildRewardPopup(UIManager& ui, Transform& canvas) {
    engine::RectTransform& popupRect = MakeStretched("RewardedCoins", canvas);
    Transform& root = popupRect.GetTransform();
    AddShade(root);
    AddImage(MakeCentred("RewardPanel", root, Vector2{0.0f, 0.0f}, Vector2{760.0f, 760.0f}), UiSprites::Get().roundedPanel,
             widgets::kPanelColor);
    engine::RectTransform& burst = MakeCentred("Sunburst", root, Vector2{0.0f, 60.0f}, Vector2{640.0f, 640.0f});
    AddImage(burst, UiSprites::Get().sunburst, kGold).raycastTarget = false;
    AddImage(MakeCentred("RewardCoinIcon", root, Vector2{0.0f, 60.0f}, Vector2{240.0f, 240.0f}), UiSprites::Get().coin, kWhite)
        .raycastTarget = false;
    engine::Text& count = AddLabel(MakeCentred("RewardCoinTxt", root, Vector2{0.0f, -250.0f}, Vector2{600.0f, 130.0f}), "0", 110.0f);

    auto& popup = popupRect.Owner().AddComponent<RewardedCoinsController>();
    popup.sunbrust = burst.Owner();
    popup.coinTxt = count;
    ui.rewardedCoinsControl = popup;
}

void BuildLeaderboardSlot(UIManager& ui, Transform& canvas) {
    engine::RectTransform& slot = MakeStretched("LeaderboardViewSlot", canvas);
    ui.leaderboardViewController = &BuildLeaderboardView(slot.GetTransform());
}

}  // namespace

// --- the screen ----------------------------------------------------------------------------

UIManager& BuildGameplayUi() {
    engine::SceneObject& canvasObject = engine::SceneObject::Create("GameplayCanvas");
    auto& screenCanvas = canvasObject.AddComponent<engine::Canvas>();
    screenCanvas.screenMatch = engine::CanvasScreenMatch::Expand;  // a portrait layout, whole on any screen
    screenCanvas.sortOrder = 10;
    auto& ui = canvasObject.AddComponent<UIManager>();
    Transform& canvas = canvasObject.GetTransform();
    // Later siblings draw above and are hit first: the HUD at the bottom, the leaderboard on top.
    auto& pause = canvasObject.AddComponent<PauseController>();
    auto& hint = canvasObject.AddComponent<SteerHint>();
    BuildHud(ui, canvas);
    BuildPauseButton(pause, ui.gameplayUI.Get()->GetTransform());
    BuildSteerHint(hint, canvas);
    BuildMenuPanel(ui, canvas);
    BuildRevivePanel(ui, canvas);
    BuildPausePanel(pause, ui, canvas);
    BuildRewardPopup(ui, canvas);
    BuildLeaderboardSlot(ui, canvas);
    return ui;
}

// --- services ------------------------------------------------------------------------------

void AddScreenServices(engine::SceneObject& registry, VantryGames::ServicesManager& services) {
    services.dailyRewardManager = registry.AddComponent<VantryGames::DailyRewardManager>();
    services.shareManager = registry.AddComponent<VantryGames::ShareManager>();
    // Offline until the app hands it the leaderboard settings (apps/swerve); the scene reads no
    // settings file itself, so a run never depends on what lies on the machine.
    services.leaderboardManager = registry.AddComponent<VantryGames::LeaderboardManager>();
}

}  // namespace content
