// The upgrade shop: a card per upgrade (the card's image is its button; the cover on it, with
// the icon, name, level and price, is pressed down on a purchase), the wallet under the title
// and the back button at the bottom.

#include "content/ScreenWidgets.h"
#include "content/ShopScenes.h"
#include "content/UiSprites.h"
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

// The card: a raised base tinted by the controller (affordable or not), and on it the cover with
// the upgrade's icon on a light disc, its name, level and price beside the coin.
UpgradeCard MakeUpgradeCard(const std::string& name, engine::Transform& parent, float y, const std::string& title,
                            const engine::Sprite& icon) {
    const UiSprites& sprites = UiSprites::Get();
    const Vector2 size{880.0f, 400.0f};
    engine::Button& button = w::MakeCaptionedButton(name, parent, {0.0f, y}, size, engine::Color{1, 1, 1, 1}, "");
    engine::Image& cover = w::MakePanel(name + "Cover", button.GetTransform(), {0.0f, 0.0f}, size - Vector2{36.0f, 52.0f},
                                        engine::Color{1, 1, 1, 1});
    engine::Transform& face = cover.GetTransform();
    w::MakeIcon(name + "IconDisc", face, {-260.0f, 0.0f}, 250.0f, sprites.circle, engine::Color{1.0f, 1.0f, 1.0f, 0.25f});
    w::MakeIcon(name + "Icon", face, {-260.0f, 0.0f}, 150.0f, icon);
    w::MakeShadowedLabel(name + "Title", face, {130.0f, 95.0f}, {500.0f, 90.0f}, title, 76.0f);
    engine::Text& level = w::MakeLabel(name + "Level", face, {130.0f, 5.0f}, {500.0f, 70.0f}, "LEVEL : 1", 50.0f);
    engine::Image& pricePill = w::MakePanel(name + "PricePill", face, {130.0f, -95.0f}, {360.0f, 96.0f},
                                            engine::Color{0.04f, 0.06f, 0.14f, 0.45f});
    pricePill.raycastTarget = false;
    w::MakeIcon(name + "PriceIcon", pricePill.GetTransform(), {-120.0f, 0.0f}, 72.0f, sprites.coin);
    engine::Text& price = w::MakeLabel(name + "Price", pricePill.GetTransform(), {40.0f, 0.0f}, {240.0f, 80.0f}, "100", 60.0f,
                                       w::kGoldText);
    price.shrinkToFit = true;  // prices grow with the level
    return {&button, button.GetComponent<engine::Image>(), cover.GetComponent<engine::RectTransform>(), &cover, &level, &price};
}

}  // namespace

void BuildUpgradeScene() {
    w::MakeScreenCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    engine::Canvas& canvas = w::MakeScreenCanvas("UpgradeCanvas", 0);
    engine::Transform& root = canvas.GetTransform();
    w::MakeScreenBackground(root);
    w::MakeIcon("TitleIcon", root, {-270.0f, 800.0f}, 110.0f, UiSprites::Get().upgrade, w::kGoldText);
    w::MakeShadowedLabel("Title", root, {60.0f, 800.0f}, {600.0f, 130.0f}, "UPGRADE", 104.0f);
    engine::Text& coins = w::MakeWallet("TotalCoins", root, {0.0f, 630.0f});

    auto& shop = engine::SceneObject::Create("UpgradeController").AddComponent<UpgradeController>();
    // The editor's tints: a greyed-out look for what the player cannot afford.
    shop.healthNormalColor = engine::Color{0.93f, 0.3f, 0.36f, 1.0f};
    shop.healthDisableColor = engine::Color{0.42f, 0.44f, 0.54f, 1.0f};
    shop.turningSpeedNormalColor = engine::Color{0.25f, 0.72f, 0.42f, 1.0f};
    shop.turningSpeedDisableColor = engine::Color{0.42f, 0.46f, 0.52f, 1.0f};
    shop.totalCoinsTxt = coins;

    const UpgradeCard health = MakeUpgradeCard("UpgradeHealthBtn", root, 240.0f, "HEALTH", UiSprites::Get().heart);
    shop.healthLevelTxt = health.level;
    shop.healthPriceTxt = health.price;
    shop.upgradeHealthBtn = health.button;
    shop.upgradeHealthButtonImg = health.buttonImage;
    shop.healthCoverTrans = health.cover;
    shop.healthCoverImg = health.coverImage;
    health.button->onClick.AddListener(&shop, &UpgradeController::UpgradeHealthBtn);

    const UpgradeCard healing = MakeUpgradeCard("UpgradeHealingBtn", root, -230.0f, "HEALING", UiSprites::Get().healing);
    shop.healingLevelTxt = healing.level;
    shop.healingPriceTxt = healing.price;
    shop.upgradeHealingBtn = healing.button;
    shop.upgradeHealingButtonImg = healing.buttonImage;
    shop.healingCoverTrans = healing.cover;
    shop.healingCoverImg = healing.coverImage;
    healing.button->onClick.AddListener(&shop, &UpgradeController::UpgradeTurningSpeedBtn);

    engine::Button& back = w::MakeCaptionedButton("BackBtn", root, {0.0f, -740.0f}, {400.0f, 140.0f}, w::kBackColor, "BACK",
                                                  &UiSprites::Get().back);
    back.onClick.AddListener(&shop, &UpgradeController::BackBtn);
}

}  // namespace content
