/*
 * Exercises the character roster, its stored selection and the purchase of characters against a
 * real store file. The fixture builds a registry object holding the services, then fills the
 * roster with three car templates. Selection and unlock flags go through the player store, while
 * purchases draw on the coin wallet of the same registry. Tests therefore prepare state by writing
 * store values or adding coins, then read the result back through the managers.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/CharacterInfo.h"
#include "game/services/CharacterManager.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace VantryGames {
namespace {

using engine::SceneObject;

// Builds a roster of three characters costing 100 each, at indices 0 to 2. The first two names
// differ only in case, which the test of shared unlock flags depends on.
class CharacterRoster : public ::testing::Test {
protected:
    CharacterRoster() {
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(storePath));
        SceneObject& registry = SceneObject::Create("Services");
        auto& services = registry.AddComponent<ServicesManager>();
        services.coinManager = registry.AddComponent<CoinManager>();
        roster = &registry.AddComponent<CharacterManager>();
        // The managers are linked into ServicesManager by hand, because Wallet and the code under
        // test reach them through its instance.
        services.characterManager = *roster;
        for (const char* name : {"Hatch", "hatch", "Taxi"}) {
            SceneObject& car = SceneObject::CreateTemplate(name);
            auto& info = car.AddComponent<CharacterInfo>();
            info.characterName = name;
            info.characterPrice = 100;
            roster->characters.push_back(car);
        }
        driver.RunFrames(1);
    }
    // The index is used unchecked, so it must be 0, 1 or 2.
    CharacterInfo& Info(int index) { return *roster->characters[index].Get()->GetComponent<CharacterInfo>(); }
    CoinManager& Wallet() { return *ServicesManager::Instance()->CoinManager(); }

    // Declaration order matters: storePath is built from folder, and the engine is destroyed
    // before the folder that holds its store file.
    engine::testing::TemporaryFolder folder;
    std::filesystem::path storePath = folder.File("store.sqlite");
    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
    CharacterManager* roster = nullptr;
};

TEST_F(CharacterRoster, TheChoiceIsZeroOnAFreshInstallAndIsSavedAtOnce) {
    EXPECT_EQ(roster->SelectedIndex(), 0);
    roster->SetSelectedIndex(2);
    EXPECT_EQ(roster->SelectedIndex(), 2);
    // Reads the value from the database file instead of the running store, so a write still
    // waiting in memory would fail here.
    EXPECT_EQ(engine::testing::StoredValueText(storePath, "VANTRY_CURRENT_CHARACTER"), "2");  // saved, not only pending
    // An index outside the roster is clamped wherever a character is taken from it.
    EXPECT_EQ(roster->CharacterAt(3), roster->characters[2].Get());
    EXPECT_EQ(roster->CharacterAt(-5), roster->characters[0].Get());
}

TEST_F(CharacterRoster, AStoredChoiceOutsideTheRosterIsClampedAndLoggedOncePerStoredValue) {
    struct Case {
        int stored;
        int selected;
    };
    engine::LogCapture log;
    std::size_t expectedLines = 0;
    // With three characters the valid range is 0 to 2, so 3 and 2000000000 become 2, while -5 and
    // the smallest int become 0. Each stored value differs from the one before it, so each adds
    // one log line.
    for (const Case c : {Case{3, 2}, Case{-5, 0}, Case{2'000'000'000, 2}, Case{std::numeric_limits<int>::min(), 0}}) {
        SCOPED_TRACE(c.stored);
        engine::PlayerStore().SetInt("VANTRY_CURRENT_CHARACTER", c.stored);
        EXPECT_EQ(roster->SelectedIndex(), c.selected);
        EXPECT_EQ(roster->SelectedIndex(), c.selected);  // the second read is quiet
        ASSERT_EQ(log.Lines().size(), ++expectedLines);
        EXPECT_EQ(log.Lines().back(), "characters: the stored VANTRY_CURRENT_CHARACTER " + std::to_string(c.stored) +
                                          " is outside the roster of 3 characters; using " + std::to_string(c.selected));
    }
    // A value inside the range is used as it is, and the line count must stay where the loop left
    // it.
    engine::PlayerStore().SetInt("VANTRY_CURRENT_CHARACTER", 1);
    EXPECT_EQ(roster->SelectedIndex(), 1);
    EXPECT_EQ(log.Lines().size(), expectedLines);
}

TEST_F(CharacterRoster, BuyingSpendsTheExactPriceOnceAndNamesDifferingInCaseShareAFlag) {
    // Exactly one price is added, so the first purchase brings the wallet to 0 and a second charge
    // could not be paid.
    Wallet().AddCoins(100);
    EXPECT_FALSE(Info(0).IsUnlocked());
    EXPECT_TRUE(Info(0).Unlock());
    EXPECT_EQ(Wallet().Coins(), 0);
    EXPECT_EQ(engine::PlayerStore().GetInt("HATCH"), 1);
    EXPECT_TRUE(Info(0).Unlock());  // already bought: nothing spent
    EXPECT_EQ(Wallet().Coins(), 0);
    EXPECT_TRUE(Info(1).IsUnlocked());  // "hatch" is the same flag
    EXPECT_FALSE(Info(2).Unlock());     // too few coins: nothing changes
    // A refused purchase must not leave even a zero flag behind, so the check is for the key and
    // not for its value.
    EXPECT_FALSE(engine::PlayerStore().HasKey("TAXI"));
    Info(2).isFree = true;
    EXPECT_TRUE(Info(2).IsUnlocked());
}

TEST_F(CharacterRoster, EveryCharacterInfoHoldsItsNameInUpperCaseFromItsCreationTemplatesIncluded) {
    EXPECT_EQ(Info(0).characterName, "HATCH");  // templates are never awoken
    EXPECT_EQ(Info(2).characterName, "TAXI");
    SceneObject& clone = SceneObject::Instantiate(*roster->characters[2].Get());
    EXPECT_EQ(clone.GetComponent<CharacterInfo>()->characterName, "TAXI");
    // Only the ASCII letters change: "taxi-2 ü" keeps its digit, hyphen and ü. An empty name stays
    // empty.
    for (const auto& [typed, held] : {std::pair{"Runner", "RUNNER"}, {"taxi-2 ü", "TAXI-2 ü"}, {"", ""}}) {
        CharacterInfo& info = SceneObject::CreateTemplate("Car").AddComponent<CharacterInfo>();
        // The name is assigned after the component exists, so the conversion has to happen on
        // assignment and not just at creation.
        info.characterName = typed;
        EXPECT_EQ(info.characterName, held) << typed;
    }
}

}  // namespace
}  // namespace VantryGames
