// The upgrade shop: a card per upgrade (the card's image is its button; the cover on it, with
// the name, level and price, is pressed down on a purchase), the wallet at the top and the
// back button at the bottom.

#include "content/ScreenWidgets.h"
#include "content/ShopScenes.h"
#include "engine/core/SceneObject.h"
#include "game/screens/UpgradeController.h"

namespace content {
namespace {

using engine::Vector2;
namespace w = widgets;

struct UpgradeCard {
    engine::Button* button;
    engine::Image* buttonImage;
    engine::RectTransform* cover;
    engine::Image* coverImage;
    engine::Text* level;
    engine::Text* price;
};

UpgradeCard MakeUpgradeCard(const std::string& name, engine::Transform& parent, float y, const std::string& title) {
    const Vector2 size{820.0f, 380.0f};
    engine::Button& button = w::MakeCaptionedButton(name, parent, {0.0f, y}, size, engine::Color{1, 1, 1, 1}, "");
    engine::Image& cover = w::MakePanel(name + "Cover", button.GetTransform(), {0.0f, 0.0f}, size - Vector2{40.0f, 40.0f},
                                        engine::Color{1, 1, 1, 1});
    w::MakeLabel(name + "Title", cover.GetTransform(), {0.0f, 110.0f}, {700.0f, 90.0f}, title, 72.0f);
    engine::Text& level = w::MakeLabel(name + "Level", cover.GetTransform(), {0.0f, 0.0f}, {700.0f, 80.0f}, "LEVEL : 1", 56.0f);
    engine::Text& price = w::MakeLabel(name + "Price", cover.GetTransform(), {0.0f, -100.0f}, {700.0f, 80.0f}, "100", 64.0f);
    return {&button, button.GetComponent<engine::Image>(), cover.GetComponent<engine::RectTransform>(), &cover, &level, &price};
}

}  // namespace

void BuildUpgradeScene() {
    w::MakeScreenCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    engine::Canvas& canvas = w::MakeScreenCanvas("UpgradeCanvas", 0);
    engine::Transform& root = canvas.GetTransform();
    w::MakeFullRect("Background", root).Owner().AddComponent<engine::Image>().color = engine::Color{0.1f, 0.12f, 0.18f, 1.0f};
    w::MakeLabel("Title", root, {0.0f, 800.0f}, {900.0f, 120.0f}, "UPGRADE", 96.0f);
    w::MakeLabel("CoinsCaption", root, {-150.0f, 650.0f}, {300.0f, 90.0f}, "COINS", 56.0f);
    engine::Text& coins = w::MakeLabel("TotalCoins", root, {150.0f, 650.0f}, {400.0f, 90.0f}, "0", 64.0f,
                                       engine::Color{1.0f, 0.85f, 0.2f, 1.0f});

    auto& shop = engine::SceneObject::Create("UpgradeController").AddComponent<UpgradeController>();
    // The editor's tints: a greyed-out look for what the player cannot afford.
    shop.healthNormalColor = engine::Color{0.25f, 0.45f, 0.95f, 1.0f};
    shop.healthDisableColor = engine::Color{0.3f, 0.33f, 0.42f, 1.0f};
    shop.turningSpeedNormalColor = engine::Color{0.9f, 0.3f, 0.85f, 1.0f};
    shop.turningSpeedDisableColor = engine::Color{0.4f, 0.32f, 0.42f, 1.0f};
    shop.totalCoinsTxt = coins;

    const UpgradeCard health = MakeUpgradeCard("UpgradeHealthBtn", root, 250.0f, "HEALTH");
    shop.healthLevelTxt = health.level;
    shop.healthPriceTxt = health.price;
    shop.upgradeHealthBtn = health.button;
    shop.upgradeHealthButtonImg = health.buttonImage;
    shop.healthCoverTrans = health.cover;
    shop.healthCoverImg = health.coverImage;
    health.button->onClick.AddListener(&shop, &UpgradeController::UpgradeHealthBtn);

    const UpgradeCard healing = MakeUpgradeCard("UpgradeHealingBtn", root, -250.0f, "HEALING");
    shop.healingLevelTxt = healing.level;
    shop.healingPriceTxt = healing.price;
    shop.upgradeHealingBtn = healing.button;
    shop.upgradeHealingButtonImg = healing.buttonImage;
    shop.healingCoverTrans = healing.cover;
    shop.healingCoverImg = healing.coverImage;
    healing.button->onClick.AddListener(&shop, &UpgradeController::UpgradeTurningSpeedBtn);

    engine::Button& back = w::MakeCaptionedButton("BackBtn", root, {0.0f, -750.0f}, {360.0f, 130.0f}, w::kBackColor, "BACK");
    back.onClick.AddListener(&shop, &UpgradeController::BackBtn);
}

}  // namespace content
