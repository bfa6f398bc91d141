// The upgrade shop on the real "Upgrade" scene, opened from the gameplay scene, with its real
// buttons pressed through the pointer.

#include <limits>

#include "engine/platform/KeyboardInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/DataController.h"
#include "game/screens/UpgradeController.h"
#include "tests/game/screens/ScreenScenario.h"

namespace {

// Fixture for the shop tests. A test first calls OpenShop, which fills the shop pointer. The
// pointer is null before that, so none of the checks through it can come earlier.
class UpgradeScreen : public screentest::ScreenScenario {
protected:
    // The levels and coins go into the store before the scene opens, so the first labels already
    // show them. The controller is looked up again on each call, because a test may open the shop
    // several times and an earlier pointer belongs to an earlier opening.
    void OpenShop(int healthLevel, int healingLevel, int coins) {
        engine::PlayerStore().SetInt("HEALTH_LEVEL_KEY", healthLevel);
        engine::PlayerStore().SetInt("HEALING_LEVEL_KEY", healingLevel);
        engine::PlayerStore().SetInt("VANTRY_COINS", coins);
        OpenFromGameplay("Upgrade");
        shop = &FindComponent<UpgradeController>("UpgradeController");
    }
    // Returns a reference to the label's own string, so a later call sees whatever the shop has
    // written since. It must not be held across a reopening of the scene.
    const std::string& Shown(const engine::Ref<engine::Text>& label) { return label.Get()->text; }

    UpgradeController* shop = nullptr;
};

TEST_F(UpgradeScreen, PricesDoublePerStoredLevel) {
    struct Case {
        int level;
        const char* price;
    };
    // The price is 100 x 2^(level - 1): level 5 gives 100 x 16 = 1600. Level 26 gives 100 x 2^25 =
    // 3355443200, already past a signed 32-bit int, and level 50 still fits in 64 bits.
    const Case cases[] = {{1, "100"}, {2, "200"}, {5, "1600"}, {26, "3355443200"}, {50, "56294995342131200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        OpenShop(c.level, 1, 0);
        EXPECT_EQ(Shown(shop->healthPriceTxt), c.price);
        // Healing stays at level 1 in each case, so its price must not follow the health level.
        EXPECT_EQ(Shown(shop->healingPriceTxt), "100");
        EXPECT_EQ(Shown(shop->healthLevelTxt), "LEVEL : " + std::to_string(c.level));
        EXPECT_EQ(Shown(shop->totalCoinsTxt), "0");
    }
}

// Level 3 costs 100 x 2^2 = 400, which leaves 600 of 1000 coins, and level 4 then costs 800.
TEST_F(UpgradeScreen, BuyingAtLevelThreeTakesFourHundredAndShowsTheNextPrice) {
    OpenShop(3, 1, 1000);
    TapOn(*shop->upgradeHealthBtn.Get());
    EXPECT_EQ(Wallet().Coins(), 600);
    EXPECT_EQ(DataController::Get_Health_Level(), 4);
    // The wallet and the level are checked straight after the tap. The labels are read one frame
    // later, once the shop has had a chance to redraw them.
    driver.RunFrames(1);
    EXPECT_EQ(Shown(shop->healthPriceTxt), "800");
    EXPECT_EQ(Shown(shop->healthLevelTxt), "LEVEL : 4");
    EXPECT_EQ(Shown(shop->totalCoinsTxt), "600");
    EXPECT_EQ(OneShotsOf(Sounds().unlock), 1);
    // The cover is pressed to y -40 and comes back within about 0.1 s.
    engine::RectTransform& cover = *shop->healthCoverTrans.Get();
    EXPECT_LT(cover.anchoredPosition.y, 0.0f);
    driver.RunSeconds(0.15);
    EXPECT_FALSE(shop->IsClicking());
    EXPECT_EQ(cover.anchoredPosition.y, 0.0f);
    EXPECT_EQ(DataController::Get_Healing_Level(), 1);
}

TEST_F(UpgradeScreen, PressesDuringThePressAnimationBuyNothingButStillSound) {
    OpenShop(1, 1, 10000);
    TapOn(*shop->upgradeHealthBtn.Get());
    // The second and third presses fall inside the first one's animation, so a single purchase of
    // 100 is made from 10000 coins while the sound plays three times.
    TapOn(*shop->upgradeHealthBtn.Get());   // 2 frames after the first click: within 0.1 s
    TapOn(*shop->upgradeHealingBtn.Get());  // the guard is shared by both upgrades
    EXPECT_EQ(DataController::Get_Health_Level(), 2);
    EXPECT_EQ(DataController::Get_Healing_Level(), 1);
    EXPECT_EQ(Wallet().Coins(), 9900);
    EXPECT_EQ(OneShotsOf(Sounds().unlock), 3);
    driver.RunSeconds(0.2);
    TapOn(*shop->upgradeHealingBtn.Get());  // once the cover is back, the next purchase goes through
    EXPECT_EQ(DataController::Get_Healing_Level(), 2);
    EXPECT_EQ(Wallet().Coins(), 9800);
}

// The largest int, 2147483647, is still far below the price, so a comparison narrowed to 32 bits
// would show up here. The doubling check at the end starts from 2^62, whose double 2^63 is one
// more than a signed 64-bit integer can hold.
TEST_F(UpgradeScreen, APriceBeyondThirtyTwoBitsIsShownInFullAndCannotBeBought) {
    OpenShop(30, 1, std::numeric_limits<int>::max());
    EXPECT_EQ(Shown(shop->healthPriceTxt), "53687091200");  // 100 x 2^29
    engine::Button& health = *shop->upgradeHealthBtn.Get();
    EXPECT_FALSE(health.interactable);
    EXPECT_EQ(shop->healthCoverImg.Get()->color, shop->healthDisableColor);
    EXPECT_EQ(shop->upgradeHealthButtonImg.Get()->color, shop->healthDisableColor);
    TapOn(health);
    EXPECT_EQ(Wallet().Coins(), std::numeric_limits<int>::max());
    EXPECT_EQ(DataController::Get_Health_Level(), 30);
    EXPECT_EQ(OneShotsOf(Sounds().unlock), 0);  // a disabled button takes the press and fires nothing
    // A handler reached some other way refuses it too: the wallet never goes below its coins.
    shop->UpgradeHealthBtn();
    EXPECT_EQ(Wallet().Coins(), std::numeric_limits<int>::max());
    EXPECT_EQ(DataController::Get_Health_Level(), 30);
    // Doubling holds at the 64-bit maximum instead of wrapping.
    EXPECT_EQ(UpgradeController::DoublePrice(std::numeric_limits<std::int64_t>::max() / 2 + 1),
              std::numeric_limits<std::int64_t>::max());
}

TEST_F(UpgradeScreen, ExactlyThePriceIsAffordableAndOneLessIsNot) {
    // Health at level 1 costs 100 and healing at level 2 costs 200, so 200 coins cover either one,
    // the second with nothing left over.
    OpenShop(1, 2, 200);
    EXPECT_TRUE(shop->upgradeHealthBtn.Get()->interactable);
    EXPECT_TRUE(shop->upgradeHealingBtn.Get()->interactable);
    EXPECT_EQ(shop->healingCoverImg.Get()->color, shop->turningSpeedNormalColor);
    TapOn(*shop->upgradeHealingBtn.Get());
    EXPECT_EQ(Wallet().Coins(), 0);
    driver.RunFrames(1);
    // Buying healing empties the wallet, so the health button goes off too although its own price
    // is still 100. The healing cover takes its colours from the turningSpeed fields.
    EXPECT_FALSE(shop->upgradeHealthBtn.Get()->interactable);
    EXPECT_EQ(shop->healthCoverImg.Get()->color, shop->healthDisableColor);
    EXPECT_EQ(shop->healingCoverImg.Get()->color, shop->turningSpeedDisableColor);
}

TEST_F(UpgradeScreen, AtTheTopLevelAPressOnlySounds) {
    OpenShop(50, 1, 1000);
    shop->coinToUpgradeHealth = 10;  // an editor base low enough to keep the button enabled
    driver.RunFrames(1);
    // A disabled button plays no sound and never reaches the handler, so the test stops here if
    // the lowered base did not enable it. With the coins sufficient, the refusal that follows
    // comes from the level limit of 50.
    ASSERT_TRUE(shop->upgradeHealthBtn.Get()->interactable);
    TapOn(*shop->upgradeHealthBtn.Get());
    EXPECT_EQ(OneShotsOf(Sounds().unlock), 1);
    EXPECT_EQ(Wallet().Coins(), 1000);
    EXPECT_EQ(DataController::Get_Health_Level(), 50);
}

TEST_F(UpgradeScreen, BackAndTheBackKeyReturnToGameplay) {
    OpenShop(1, 1, 0);
    TapOn(FindComponent<engine::Button>("BackBtn"));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Gameplay");
    EXPECT_EQ(OneShotsOf(Sounds().button), 1);

    auto& keys = engine.AddSubsystem(std::make_unique<engine::KeyboardInput>());
    // This time the scene is loaded directly instead of through the gameplay scene, and the back
    // key must still lead to Gameplay. One frame runs before the key press and one after it, so
    // the shop is running when the key arrives and can then handle it.
    engine.LoadSceneNow("Upgrade");
    driver.RunFrames(1);
    keys.PressBack();
    driver.RunFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Gameplay");
}

}  // namespace
