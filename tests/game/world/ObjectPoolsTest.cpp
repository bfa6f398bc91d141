// The pool rule and the placement and effect operations of the game controller, on the real
// gameplay scene.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using Access = GameManagerTestAccess;

class ObjectPools : public gametest::GameScenario {};

using Members = std::vector<const SceneObject*>;

// The objects of a pool's members from the index on.
template <class Member>
Members ObjectsOf(const std::vector<engine::Ref<Member>>& pool, std::size_t from = 0) {
    Members objects;
    for (std::size_t i = from; i < pool.size(); ++i) objects.push_back(&pool::ObjectOf(*pool[i].Get()));
    return objects;
}

// The scene fills its pools while it loads; one that play outgrows all the same clones, once per
// request, and says so.
TEST_F(ObjectPools, AFullPoolClonesOnceAndHandsTheSameFreeMemberUntilItIsActivated) {
    Open();
    auto& pool = Access::MoneyPackPool(Game());
    ASSERT_FALSE(pool.empty()) << "filled while the scene loaded";
    EXPECT_EQ(gametest::ActiveMembers(pool), 0u);
    const std::size_t filled = pool.size();
    for (std::size_t i = 0; i < filled; ++i) Game().CreateMoneyPack({0.0f, 1.0f, 100.0f + static_cast<float>(i)});
    ASSERT_EQ(gametest::ActiveMembers(pool), filled);
    EXPECT_EQ(pool.size(), filled) << "every member was free";

    const std::size_t roots = engine::SceneManager::ActiveScene().RootCount();
    const std::size_t growths = pool::GrowthsAfterFill();
    engine::LogCapture log;
    SceneObject* first = Access::GetMoneyPack(Game());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ActiveSelf());  // cloned inactive, at the origin, as a root
    EXPECT_EQ(first->GetTransform().Position(), Vector3{0.0f});
    EXPECT_EQ(first->GetTransform().Parent(), nullptr);
    EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), roots + 1);
    EXPECT_EQ(Access::GetMoneyPack(Game()), first);
    EXPECT_EQ(pool.size(), filled + 1);
    EXPECT_EQ(pool::GrowthsAfterFill(), growths + 1);
    EXPECT_TRUE(log.Contains("pool: the money pack pool grew past its fill to " + std::to_string(filled + 1) + " members"));

    Game().CreateMoneyPack({1.0f, 2.0f, 3.0f});  // takes and activates it
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{1.0f, 2.0f, 3.0f}));
    SceneObject* second = Access::GetMoneyPack(Game());
    EXPECT_NE(second, first);
    EXPECT_EQ(pool.size(), filled + 2);
    EXPECT_EQ(pool::GrowthsAfterFill(), growths + 2);

    // A free member is handed out as it was left, first in list order.
    first->SetActive(false);
    EXPECT_EQ(Access::GetMoneyPack(Game()), first);
    EXPECT_EQ(first->GetTransform().Position(), (Vector3{1.0f, 2.0f, 3.0f}));
}

TEST_F(ObjectPools, TheScenesOwnFirstSegmentIsReusedBeforeLaterClones) {
    Open();
    auto& pool = Access::PathPool(Game());
    ASSERT_GE(pool.size(), 3u);
    pool[2]->Owner().SetActive(false);
    Road().firstPath->SetActive(false);
    EXPECT_EQ(&Access::GetPathControl(Game())->Owner(), Road().firstPath.Get());

    // A segment under an inactive parent counts as free too.
    Road().firstPath->SetActive(true);
    SceneObject& holder = SceneObject::Create("Holder");
    holder.SetActive(false);
    pool[1]->GetTransform().SetParent(&holder.GetTransform());
    EXPECT_EQ(Access::GetPathControl(Game()), pool[1].Get());
}

TEST_F(ObjectPools, PlacedCarsStartMovingAndANewCarReseedsTheSharedGenerator) {
    static std::int32_t tick = 0;
    engine::Random::SetTickSourceForTesting([] { return tick; });
    Open();
    // The filled pool's cars first: taken, every one, so that each request below clones.
    std::size_t filled = 0;
    while (CarController* free = pool::FindFree(Access::CarPool(Game()))) {
        free->Owner().SetActive(true);
        ++filled;
    }
    EXPECT_EQ(filled, Access::CarPool(Game()).size());
    for (tick = 100; tick < 106; ++tick) {
        CarController* car = Access::GetCarControl(Game());
        ASSERT_NE(car, nullptr);
        // The draw after a clone continues the sequence seeded with the tick count.
        const float next = engine::Random::Value();
        engine::Random::InitState(tick);
        const std::int32_t index = engine::Random::Range(0, static_cast<std::int32_t>(Traffic().carPrefabs.size()));
        EXPECT_EQ(engine::Random::Value(), next);
        EXPECT_EQ(car->Owner().Name(), Traffic().carPrefabs[static_cast<std::size_t>(index)]->Name());
        car->Owner().SetActive(true);  // taken; the next request clones again
    }
    EXPECT_EQ(Access::CarPool(Game()).size(), filled + 6);

    // A free car is handed out whatever its template, without touching the generator.
    Access::CarPool(Game())[3]->Owner().SetActive(false);
    engine::Random::InitState(7);
    const float expected = engine::Random::Value();
    engine::Random::InitState(7);
    Game().CreateCar({4.0f, 0.0f, 200.0f});
    EXPECT_EQ(engine::Random::Value(), expected);
    CarController& reused = *Access::CarPool(Game())[3].Get();
    EXPECT_TRUE(reused.Owner().ActiveInHierarchy());
    EXPECT_EQ(reused.GetTransform().Position(), (Vector3{4.0f, 0.0f, 200.0f}));
}

TEST_F(ObjectPools, AFireEffectRidesOnItsCarAndIsFreedWithIt) {
    Open();
    Game().CreateCar({-4.0f, 0.0f, 100.0f});
    Game().CreateCar({4.0f, 0.0f, 120.0f});
    CarController& first = *Access::CarPool(Game())[0].Get();
    CarController& second = *Access::CarPool(Game())[1].Get();

    auto& fires = Access::BurningPool(Game());
    const std::size_t filled = fires.size();
    Game().PlayCarBurningParticle({-4.0f, 1.0f, 100.0f}, first.GetTransform());
    ASSERT_GE(fires.size(), 1u);
    EXPECT_EQ(gametest::ActiveMembers(fires), 1u);
    engine::ParticleSystem& fire = *fires[0].Get();
    EXPECT_EQ(fire.GetTransform().Parent(), &first.GetTransform());
    EXPECT_EQ(fire.GetTransform().Position(), (Vector3{-4.0f, 1.0f, 100.0f}));
    EXPECT_TRUE(fire.IsPlaying());
    driver.RunSeconds(5.0);
    EXPECT_TRUE(fire.Owner().ActiveInHierarchy());  // no timer ends it

    first.Owner().SetActive(false);  // e.g. by the recycler, with the fire still under it
    EXPECT_EQ(Access::GetCarBurningParticle(Game()), &fire);
    Game().PlayCarBurningParticle({4.0f, 1.0f, 120.0f}, second.GetTransform());
    EXPECT_EQ(fires.size(), filled);
    EXPECT_EQ(gametest::ActiveMembers(fires), 1u);
    EXPECT_EQ(fire.GetTransform().Parent(), &second.GetTransform());
    EXPECT_EQ(fire.GetTransform().Position(), (Vector3{4.0f, 1.0f, 120.0f}));
    EXPECT_TRUE(fire.Owner().ActiveInHierarchy());
}

TEST_F(ObjectPools, AMoneyBurstIsRetiredAfterItsStartLifetime) {
    Open();
    Traffic().moneyExplodeParticlePrefab->Main().startLifetimeSeconds = engine::ParticleRange::Constant(1.0f);
    Game().PlayMoneyExplodeParticle({0.0f, 1.5f, 30.0f});
    auto& bursts = Access::MoneyBurstPool(Game());
    const std::size_t filled = bursts.size();
    ASSERT_GE(filled, 1u);
    EXPECT_EQ(gametest::ActiveMembers(bursts), 1u);
    engine::ParticleSystem& burst = *bursts[0].Get();
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_EQ(burst.GetTransform().Position(), (Vector3{0.0f, 1.5f, 30.0f}));
    driver.RunFrames(59);
    EXPECT_TRUE(burst.Owner().ActiveInHierarchy());
    driver.RunFrames(1);
    EXPECT_FALSE(burst.Owner().ActiveInHierarchy());

    // Retired, it is the next burst again: no clone.
    Game().PlayMoneyExplodeParticle({0.0f, 1.5f, 90.0f});
    EXPECT_EQ(bursts.size(), filled);
    EXPECT_TRUE(burst.Owner().ActiveInHierarchy());
}

// A restart builds the scene anew, but its pools take the run before's clones, every one put
// back, and fill to the largest size each pool reached: the restart clones nothing, and the new
// run's play clones nothing the run before did not.
TEST_F(ObjectPools, ARunAfterARestartTakesTheClonesOfTheRunBeforeAndNeedsNoNewOne) {
    Open();
    if (Game().GameState() != GameState::Playing) Game().PlayingGame();
    Road().survivingTime = 4;  // ground pools of several environments
    // More pickups and fires at once than the scene filled its pools with.
    const std::size_t moneyPacks = Access::MoneyPackPool(Game()).size() + 3;
    const std::size_t healthPacks = Access::HealthPackPool(Game()).size() + 2;
    const std::size_t fires = Access::BurningPool(Game()).size() + 2;
    for (std::size_t i = 0; i < moneyPacks; ++i) Game().CreateMoneyPack({0.0f, 1.0f, 200.0f + 2.0f * static_cast<float>(i)});
    for (std::size_t i = 0; i < healthPacks; ++i) Game().CreateHealthPack({2.0f, 1.0f, 200.0f + 2.0f * static_cast<float>(i)});
    Game().CreateCar({-4.0f, 0.0f, 300.0f});  // the first free car: the pool's first
    CarController& burning = *Access::CarPool(Game()).front().Get();
    ASSERT_TRUE(burning.Owner().ActiveInHierarchy());
    for (std::size_t i = 0; i < fires; ++i) Game().PlayCarBurningParticle({0.0f, 1.0f, 0.0f}, burning.GetTransform());
    for (int i = 0; i < 2; ++i) Game().PlayMoneyExplodeParticle({0.0f, 1.0f, 0.0f});
    driver.RunSeconds(20.0);

    // Every member object of every pool, the scene's own first segment left out.
    struct Pool {
        const char* name;
        Members (*objects)(GameManager&);
    };
    const Pool pools[] = {
        {"road segments", [](GameManager& g) { return Members(ObjectsOf(Access::PathPool(g), 1)); }},
        {"traffic cars", [](GameManager& g) { return Members(ObjectsOf(Access::CarPool(g))); }},
        {"left lamps", [](GameManager& g) { return Members(ObjectsOf(Access::LeftLampPool(g))); }},
        {"right lamps", [](GameManager& g) { return Members(ObjectsOf(Access::RightLampPool(g))); }},
        {"money packs", [](GameManager& g) { return Members(ObjectsOf(Access::MoneyPackPool(g))); }},
        {"health packs", [](GameManager& g) { return Members(ObjectsOf(Access::HealthPackPool(g))); }},
        {"fires", [](GameManager& g) { return Members(ObjectsOf(Access::BurningPool(g))); }},
        {"money bursts", [](GameManager& g) { return Members(ObjectsOf(Access::MoneyBurstPool(g))); }},
        {"ground pieces", [](GameManager& g) {
             Members pieces;
             for (const EnvironmentData& environment : Access::Environments(g)) {
                 for (const auto* side : {&environment.listLeftGround, &environment.listRightGround}) {
                     const Members each = Members(ObjectsOf(*side));
                     pieces.insert(pieces.end(), each.begin(), each.end());
                 }
             }
             return pieces;
         }},
    };
    std::vector<Members> before;
    for (const Pool& pool : pools) before.push_back(pool.objects(Game()));
    EXPECT_GE(before[4].size(), moneyPacks);
    EXPECT_GE(before[6].size(), fires);
    const SceneObject* oldFirstSegment = Road().firstPath.Get();

    Game().GameOver();
    Game().LoadScene(engine::SceneManager::ActiveSceneName(), 0.0f);
    const std::size_t clones = pool::ClonesMade();
    driver.RunFrames(1);  // the load at the frame's end
    for (const Members& objects : before) {
        for (const SceneObject* object : objects) {
            EXPECT_FALSE(object->ActiveInHierarchy()) << object->Name() << " was not put back";
            EXPECT_EQ(object->GetTransform().Parent(), nullptr) << object->Name();
        }
    }
    driver.RunFrames(1);  // the new scene's start steps: the pools filled, the first road laid
    EXPECT_EQ(pool::ClonesMade(), clones) << "the restart cloned";
    EXPECT_NE(Road().firstPath.Get(), oldFirstSegment);
    EXPECT_EQ(&Access::PathPool(Game())[0]->Owner(), Road().firstPath.Get());
    for (std::size_t i = 0; i < std::size(pools); ++i) {
        SCOPED_TRACE(pools[i].name);
        EXPECT_EQ(pools[i].objects(Game()), before[i]);
    }
    // The kept segments fill through the new scene's spawner.
    for (const auto& segment : Access::PathPool(Game())) EXPECT_EQ(segment->spawner.Get(), &Traffic());
}

TEST_F(ObjectPools, MissingTemplatesAreReportedInsteadOfIndexedOrCloned) {
    engine.LoadSceneNow(content::kGameplaySceneName);
    Traffic().carPrefabs.clear();
    Road().listEnvironmentPrefab[0].listLeftGround.clear();
    Traffic().healthPackPrefab = nullptr;
    engine::LogCapture log;
    driver.RunFrames(3);  // the start step's segments get no left ground
    EXPECT_TRUE(log.Contains("pool: no template for the left ground pool"));
    EXPECT_TRUE(Access::Environments(Game())[0].listLeftGround.empty());
    EXPECT_EQ(gametest::ActiveMembers(Access::Environments(Game())[0].listRightGround), 5u);
    EXPECT_EQ(gametest::ActiveMembers(Access::LeftLampPool(Game())), 0u);  // a left lamp stands beside a left piece

    Game().CreateCar({0.0f, 0.0f, 50.0f});
    Game().CreateHealthPack({0.0f, 1.0f, 50.0f});
    EXPECT_TRUE(log.Contains("pool: no template for the traffic car pool"));
    EXPECT_TRUE(log.Contains("pool: no template for the health pack pool"));
    EXPECT_TRUE(Access::CarPool(Game()).empty());
    EXPECT_TRUE(Access::HealthPackPool(Game()).empty());
}

}  // namespace
