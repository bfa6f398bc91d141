/*
 * Runs the coin and score services in a headless engine with a store file of its own, and checks
 * the stored values, the events and what survives a second scene load. The fixture registers a
 * scene that puts both services and their registry on one object. A test seeds the store if it
 * needs to, calls Open, and then reaches the services through the registry's instance, so the
 * accessors may be used only after Open.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/CoinManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/support/AllocationCount.h"

namespace VantryGames {
namespace {

using engine::SceneObject;

// A gameplay scene that only carries the registry with its services.
void BuildRegistryScene(engine::Scene&) {
    SceneObject& registry = SceneObject::Create("Services");
    auto& services = registry.AddComponent<ServicesManager>();
    // The registry does not create its services; the fixture's accessors return what is assigned
    // here.
    services.scoreManager = registry.AddComponent<ScoreManager>();
    services.coinManager = registry.AddComponent<CoinManager>();
}

class ServicesCore : public ::testing::Test {
protected:
    ServicesCore() {
        // Adding the store in the constructor, before a scene is loaded, lets a test write
        // starting values that the managers then pick up in Open.
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        engine.RegisterScene("Gameplay", BuildRegistryScene);
    }
    void Open() {
        engine.LoadSceneNow("Gameplay");
        driver.RunFrames(1);
    }
    // The instance is looked up at each call and not kept, so the accessors still give the current
    // registry after the scene is loaded again.
    ServicesManager& Services() { return *ServicesManager::Instance(); }
    CoinManager& Coins() { return *Services().CoinManager(); }
    ScoreManager& Score() { return *Services().ScoreManager(); }

    // Members are destroyed in reverse order, so the folder outlives the engine whose store file
    // lies in it, and the driver goes before the engine it refers to.
    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
};

TEST_F(ServicesCore, AFirstStartShowsTheInitialBalanceAndABestScoreOfZero) {
    Open();
    EXPECT_EQ(Coins().Coins(), 0);
    EXPECT_EQ(Score().BestScore(), 0);
    EXPECT_EQ(Score().Score(), 0);
}

// A first start stores its initial balance while the scene loads, so the first coin of play
// rewrites a value in the store instead of adding one, and raises an event made before it.
TEST_F(ServicesCore, AFirstStartStoresTheInitialBalanceSoTheFirstCoinAllocatesNothing) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    ASSERT_FALSE(engine::PlayerStore().HasKey(CoinManager::PPK_COINS));
    Open();
    // The default of -1 tells a stored zero from a key that was not written.
    EXPECT_EQ(engine::PlayerStore().GetInt(CoinManager::PPK_COINS, -1), 0);
    driver.RunFrames(1);  // the store commits it
    int counted = 0;
    {
        // The count is taken while this object lives and compared after the block, so what the
        // assertions allocate is not included.
        CountedAllocations allocations;
        Coins().AddCoins(1);
        counted = allocations.Count();
    }
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(engine::PlayerStore().GetInt(CoinManager::PPK_COINS), 1);
}

TEST_F(ServicesCore, CoinChangesAreStoredAndRaisedEvenBelowZero) {
    // The key is spelled out here and not taken from the constant: if the constant changed,
    // balances already stored would no longer be found, and this test would fail.
    engine::PlayerStore().SetInt("VANTRY_COINS", 5);
    Open();
    std::vector<int> raised;
    CoinManager::CoinsUpdated.Subscribe([&raised](int coins) { raised.push_back(coins); });
    Coins().AddCoins(10);
    EXPECT_EQ(Coins().Coins(), 15);
    EXPECT_EQ(engine::PlayerStore().GetInt("VANTRY_COINS"), 15);
    // 15 - 35 gives -20: the balance has no floor at zero, and the negative value is stored and
    // raised like any other.
    Coins().RemoveCoins(35);
    EXPECT_EQ(Coins().Coins(), -20);
    EXPECT_EQ(engine::PlayerStore().GetInt("VANTRY_COINS"), -20);
    EXPECT_EQ(raised, (std::vector<int>{15, -20}));
    // At the ends of the 32-bit range the balance saturates instead of wrapping.
    Coins().AddCoins(std::numeric_limits<int>::max());
    // The step before brought -20 up to 2147483627. Adding 100 would pass the largest int by 80,
    // so the balance stops at that limit.
    Coins().AddCoins(100);
    EXPECT_EQ(Coins().Coins(), std::numeric_limits<int>::max());
}

TEST_F(ServicesCore, TheBestScoreRisesOnlyAboveItselfAndTheFlagFollowsTheLastChange) {
    engine::PlayerStore().SetInt("BESTSCORE", 10);
    Open();
    std::vector<int> scores, bests;
    ScoreManager::ScoreUpdated.Subscribe([&scores](int s) { scores.push_back(s); });
    ScoreManager::BestScoreUpdated.Subscribe([&bests](int s) { bests.push_back(s); });
    for (int i = 0; i < 9; ++i) Score().AddScore(1);
    Score().AddScore(1);  // 10: equal, not above
    EXPECT_EQ(Score().BestScore(), 10);
    EXPECT_FALSE(Score().HasNewBestScore());
    Score().AddScore(1);  // 11
    EXPECT_EQ(Score().BestScore(), 11);
    EXPECT_EQ(engine::PlayerStore().GetInt("BESTSCORE"), 11);
    EXPECT_TRUE(Score().HasNewBestScore());
    Score().UpdateHighScore(11);  // equal: nothing
    Score().AddScore(0);          // not above the best it just set
    EXPECT_FALSE(Score().HasNewBestScore());
    EXPECT_EQ(scores.back(), 11);
    // Nine, one, one and the final AddScore(0) make 12 events: adding zero raises the score event
    // too, while UpdateHighScore raises none. The best score was raised once, at 11.
    EXPECT_EQ(scores.size(), 12u);
    EXPECT_EQ(bests, (std::vector<int>{11}));
}

TEST_F(ServicesCore, ASecondLoadOfTheSceneLeavesOneRegistryWhoseStateCarriesOver) {
    Open();
    ServicesManager* first = ServicesManager::Instance();
    Coins().AddCoins(40);
    Score().AddScore(7);
    // The build function runs again and creates a second object named Services; the checks below
    // require that the first one stays and the newcomer goes.
    engine::SceneManager::LoadScene("Gameplay");
    driver.RunFrames(2);
    EXPECT_EQ(ServicesManager::Instance(), first);
    EXPECT_EQ(engine.PersistentScene().RootCount(), 1u);
    // A lookup by name must also lead to the surviving object and not to a leftover duplicate.
    EXPECT_EQ(SceneObject::Find("Services"), &first->Owner());
    EXPECT_EQ(Coins().Coins(), 40);
    EXPECT_EQ(Score().BestScore(), 7);
    // Reset clears the running score alone; the best score of 7, set from an empty store above,
    // stays.
    Score().Reset();  // what the game controller does at each scene start
    EXPECT_EQ(Score().Score(), 0);
    EXPECT_EQ(Score().BestScore(), 7);
}

}  // namespace
}  // namespace VantryGames
