// The tuning keys on the real scenes: each default is what the scene builders give the
// component, every key a file sets reaches its component, and the values change the game.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/tuning/SceneTuning.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/player/DataController.h"
#include "game/services/CharacterManager.h"
#include "game/screens/UpgradeController.h"
#include "game/services/DailyRewardManager.h"
#include "tests/game/screens/ScreenScenario.h"

namespace {

using content::tuning::TuningKey;
using content::tuning::TuningKind;
using content::tuning::TuningKeys;
using content::tuning::TuningTargets;
using content::tuning::TuningValue;

// The fixture reads each tuning key back from live components, so a test can compare what was
// asked for with what the scenes hold. A test that tunes calls Install before ReadEveryKey or
// Open, because both work on scenes built with the installed values. Without Install, ReadEveryKey
// sees the scenes as the base fixture leaves them.
class TuningScenesTest : public screentest::ScreenScenario {
protected:
    // Installs the tuning as the start-up does: before the scenes are registered.
    void Install(const content::tuning::Tuning& tuning) {
        content::tuning::InstallTuning(engine, tuning);
        content::RegisterScenes(engine);
    }

    // Every key's value as the scenes hold it before their first frame: the gameplay scene's,
    // then the upgrade scene's.
    std::vector<std::optional<TuningValue>> ReadEveryKey() {
        // One slot per key, in the order of TuningKeys(). A slot that is still empty at the end
        // means neither scene had a component to read that key from.
        std::vector<std::optional<TuningValue>> values(TuningKeys().size());
        engine.LoadSceneNow(content::kGameplaySceneName);
        VantryGames::ServicesManager& services = *VantryGames::ServicesManager::Instance();
        // Only the components of the gameplay scene are filled in. The shop's pointer is left
        // alone, so a key that belongs to the shop should come back empty from this pass.
        TuningTargets gameplay;
        gameplay.game = GameManager::Instance();
        gameplay.road = &Road();
        gameplay.traffic = &Traffic();
        gameplay.dailyReward = services.DailyRewardManager();
        gameplay.roster = services.CharacterManager();
        gameplay.upgradeBases = &DataController::Bases();
        ReadInto(gameplay, values);
        // By now the gameplay values are copied into the vector, so nothing reads through the
        // gameplay pointers after the scene changes. The second set of targets starts fresh for
        // the same reason.
        engine.LoadSceneNow("Upgrade");
        TuningTargets upgrade;
        upgrade.upgradeShop = &FindComponent<UpgradeController>("UpgradeController");
        ReadInto(upgrade, values);
        return values;
    }

    static void ReadInto(const TuningTargets& targets, std::vector<std::optional<TuningValue>>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // A key whose component is absent from the targets reads as an empty optional and
            // leaves its slot untouched. Two passes over the same vector therefore add up to the
            // full set, and a slot filled twice means a key was read in both scenes.
            if (std::optional<TuningValue> value = TuningKeys()[i].read(targets)) {
                EXPECT_FALSE(values[i]) << TuningKeys()[i].name << " is read from two scenes";
                values[i] = value;
            }
        }
    }

    // Compared as the component stores it: a Number key's field is a float.
    static void ExpectSame(const TuningKey& key, const TuningValue& actual, const TuningValue& expected) {
        SCOPED_TRACE(std::string(key.name));
        if (key.kind == TuningKind::Colour) {
            EXPECT_EQ(actual.colour, expected.colour);
        } else {
            // Both sides are narrowed because the round trip through a float loses digits: 0.1
            // stored as a float and widened again no longer equals the double 0.1, though the
            // tuning was applied correctly.
            EXPECT_EQ(static_cast<float>(actual.number), static_cast<float>(expected.number));
        }
    }

    // A value inside the key's range that is not its default.
    static TuningValue Other(const TuningKey& key) {
        if (key.kind == TuningKind::Colour) return {0.0, engine::Color{0.25f, 0.5f, 0.75f, 1.0f}};
        // A point 37% along the range: 0 to 100 gives 37, and a whole-number key from 0 to 10
        // gives 3.7, which the next line rounds to 4.
        double value = key.minimum + (key.maximum - key.minimum) * 0.37;
        if (key.kind == TuningKind::WholeNumber) value = std::round(value);
        // If that point happens to be the default, an end of the range is used instead. A
        // whole-number key from 0 to 1 with default 0 rounds 0.37 to 0 and so gets 1. Without this
        // step a key that never reached its component could still pass.
        if (value == key.defaultValue[0]) value = key.defaultValue[0] == key.maximum ? key.minimum : key.maximum;
        return {value};
    }
};

// No tuning is installed here, so this ties the defaults in the key table to the numbers in the
// scene builders. Changing one without the other fails with the key's name.
TEST_F(TuningScenesTest, EveryDefaultIsTheValueTheScenesGiveTheirComponents) {
    const auto values = ReadEveryKey();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TuningKey& key = TuningKeys()[i];
        // This has to be an assertion that ends the test, since the next line dereferences the
        // optional.
        ASSERT_TRUE(values[i]) << key.name << " reaches no component of the scenes";
        ExpectSame(key, *values[i], key.Default());
    }
}

TEST_F(TuningScenesTest, EveryKeyAFileSetsReachesItsComponent) {
    content::tuning::Tuning tuning;
    // Other depends on the key alone, so calling it again below yields the same value that was set
    // here.
    for (const TuningKey& key : TuningKeys()) tuning.Set(key, Other(key));
    Install(tuning);
    const auto values = ReadEveryKey();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TuningKey& key = TuningKeys()[i];
        ASSERT_TRUE(values[i]) << key.name;
        ExpectSame(key, *values[i], Other(key));
    }
}

TEST_F(TuningScenesTest, KeysTheFileLeavesOutKeepTheScenesValues) {
    content::tuning::Tuning tuning;
    // One key is enough to show that a partly filled tuning overrides what it names and does not
    // reset the rest.
    tuning.Set(*content::tuning::FindTuningKey("carSpeed"), TuningValue{31.0});
    Install(tuning);
    const auto values = ReadEveryKey();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TuningKey& key = TuningKeys()[i];
        ASSERT_TRUE(values[i]) << key.name;
        ExpectSame(key, *values[i], key.name == "carSpeed" ? TuningValue{31.0} : key.Default());
    }
}

TEST_F(TuningScenesTest, TheUpgradeBasesSetTheCarsHealthAndTheShopsPricesStartFromTheTunedOnes) {
    const content::tuning::Tuning tuning = content::tuning::ParseTuning(
        R"({"originalHealth": 50, "maxHealth": 150, "originalHealing": 10, "coinToUpgradeHealth": 250})", "t.json");
    Install(tuning);
    EXPECT_FLOAT_EQ(DataController::Get_Health_Value(), 50.0f);
    EXPECT_FLOAT_EQ(DataController::Get_Healing_Value(), 10.0f);
    // Level 2 is one step above the base: 50 + (150 - 50) / 50 = 52. The level goes back to 1
    // afterwards so that the car opened below starts from the plain 50.
    engine::PlayerStore().SetInt("HEALTH_LEVEL_KEY", 2);
    EXPECT_FLOAT_EQ(DataController::Get_Health_Value(), 52.0f) << "a fiftieth of the way from 50 to 150";
    engine::PlayerStore().SetInt("HEALTH_LEVEL_KEY", 1);
    Open();
    EXPECT_FLOAT_EQ(Player().CurrentHealth(), 50.0f);
    engine.LoadSceneNow("Upgrade");
    driver.RunFrames(1);
    const auto& shop = FindComponent<UpgradeController>("UpgradeController");
    EXPECT_EQ(shop.healthPriceTxt.Get()->text, "250");
    // The file sets no healing price, so this label shows the untuned one beside the tuned health
    // price.
    EXPECT_EQ(shop.healingPriceTxt.Get()->text, "100");
}

TEST_F(TuningScenesTest, TheDailyRewardPaysTheTunedAmountAfterTheTunedPeriod) {
    Install(content::tuning::ParseTuning(
        R"({"minRewardValue": 500, "maxRewardValue": 500, "rewardHours": 1, "rewardMinutes": 30})", "t.json"));
    Open();
    VantryGames::DailyRewardManager& reward = *VantryGames::ServicesManager::Instance()->DailyRewardManager();
    // With the minimum equal to the maximum, the random draw has one possible result and can be
    // checked exactly.
    EXPECT_EQ(reward.GetRandomReward(), 500);
    reward.ResetNextRewardTime();
    const engine::TimeSpan left = reward.TimeUntilNextReward();
    EXPECT_EQ(left.Hours(), 1);
    // Some time passes between the reset and the reading, so a little under 1:30:00 may be left,
    // which reads as 1 hour and 29 minutes.
    EXPECT_GE(left.Minutes(), 29);
}

// The shared ground material is made with the scenes; the first run blends from its colour.
TEST_F(TuningScenesTest, TheGroundStartsInTheTunedFirstColourAndBlendsIntoTheNext) {
    // Each colour is given as three numbers; the expectations below show that alpha is then 1.
    Install(content::tuning::ParseTuning(R"({"groundColor.0": [0.5, 0.25, 0.125], "groundColor.1": [0, 0, 1]})", "t.json"));
    Open();
    const engine::Color first{0.5f, 0.25f, 0.125f, 1.0f};
    EXPECT_EQ(Road().groundMaterial->GetColor(), first);
    EXPECT_EQ(Road().listEnvironmentPrefab.at(1).groundColor, (engine::Color{0.0f, 0.0f, 1.0f, 1.0f}));
    driver.RunSeconds(3.0);
    EXPECT_EQ(Road().groundMaterial->GetColor(), first) << "the start's blend to the first colour keeps it";
}

}  // namespace
