// Pickups: the money pack's coins, sound and burst at its top, the health pack's healing
// (dropped during the player's lock-out), pickups in any state, and turning only in Playing.

#include <gtest/gtest.h>

#include "tests/game/VehicleTestRig.h"
#include "tests/game/traffic/TrafficTestCars.h"

namespace {

using engine::Vector3;
using traffictest::AddPickup;

class Pickups : public vehicletest::VehicleScenario {
protected:
    int Coins() { return VantryGames::ServicesManager::Instance()->CoinManager()->Coins(); }
    // Moves the player's car onto the pickup.
    void Touch(const ItemController& item) {
        // The pickups passed in lie 0.5 above the road, so the car's origin ends up at road
        // height.
        player->GetTransform().SetPosition(item.GetTransform().Position() - Vector3{0.0f, 0.5f, 0.0f});
        driver.RunFrames(2);
    }
};

TEST_F(Pickups, AMoneyPackBurstsAtTheTopOfItsBoxAndAddsExactlyTenCoins) {
    Play();
    ItemController& pack = AddPickup(ItemType::MoneyPack, {3.0f, 0.5f, 100.0f}, {1.0f, 2.0f, 1.0f});
    pack.GetTransform().SetLocalScale(Vector3{3.0f});  // the collider's own size counts, not the scale
    driver.RunFrames(1);
    const int before = Coins();
    Touch(pack);
    EXPECT_EQ(Coins(), before + 10);
    EXPECT_EQ(OneShots("coin"), 1);
    EXPECT_FALSE(pack.Owner().ActiveSelf());
    auto& bursts = GameManagerTestAccess::MoneyBurstPool(*game);
    ASSERT_EQ(bursts.size(), 1u);
    // Half the box height of 2 above the centre at 0.5 gives 1.5; with the scale of 3 counted it
    // would be 3.5.
    EXPECT_EQ(bursts[0]->GetTransform().Position(), (Vector3{3.0f, 1.5f, 100.0f}));
    EXPECT_TRUE(bursts[0]->Owner().ActiveSelf());
}

TEST_F(Pickups, AHealthPackTouchedDuringTheLockOutAfterAHitIsUsedUpWithoutHealing) {
    Play();
    driver.RunSeconds(1.0);
    player->TakeDamage(8.0f);
    // 0.3 s after the hit the lock-out still runs, so the pack vanishes but health stays at 30 - 8
    // = 22.
    driver.RunSeconds(0.3);
    ItemController& pack = AddPickup(ItemType::HealthPack, CarPosition() + Vector3{0.0f, 0.5f, 0.0f}, Vector3{1.0f});
    driver.RunFrames(2);
    EXPECT_FALSE(pack.Owner().ActiveSelf());
    EXPECT_EQ(player->CurrentHealth(), 22.0f);
    EXPECT_EQ(OneShots("healing"), 0);

    // More than 0.8 s will then have passed since the damage and the lock-out is over, so a fresh
    // pack adds 5: 22 + 5 = 27, below the full 30.
    driver.RunSeconds(0.5);
    ItemController& later = AddPickup(ItemType::HealthPack, CarPosition() + Vector3{0.0f, 0.5f, 0.0f}, Vector3{1.0f});
    driver.RunFrames(2);
    EXPECT_FALSE(later.Owner().ActiveSelf());
    EXPECT_EQ(player->CurrentHealth(), 27.0f);
    EXPECT_EQ(OneShots("healing"), 1);
}

TEST_F(Pickups, PickupsStillCountWhenTheGameIsOver) {
    Play();
    // The run has ended, yet the contact still pays the coins; collecting doesn't depend on the
    // Playing state.
    game->GameOver();
    ItemController& pack = AddPickup(ItemType::MoneyPack, {0.0f, 0.5f, 50.0f}, Vector3{1.0f});
    driver.RunFrames(1);
    const int before = Coins();
    Touch(pack);
    EXPECT_EQ(Coins(), before + 10);
    EXPECT_FALSE(pack.Owner().ActiveSelf());
}

TEST_F(Pickups, OtherContactsAreIgnored) {
    Play();
    ItemController& pack = AddPickup(ItemType::MoneyPack, {30.0f, 0.5f, 50.0f}, Vector3{1.0f});
    engine::SceneObject& other = engine::SceneObject::Create("Other");
    other.GetTransform().SetPosition({30.0f, 0.5f, 50.0f});
    other.AddComponent<engine::BoxCollider>(Vector3{2.0f});
    // AddPickup gives the pack no body, so the other object brings its own; being kinematic, it
    // isn't pulled off the pack by gravity during the three frames.
    other.AddComponent<engine::Rigidbody>().SetKinematic(true);
    driver.RunFrames(3);
    EXPECT_TRUE(pack.Owner().ActiveSelf());
}

TEST_F(Pickups, APickupTurnsAt150DegreesASecondOnlyWhilePlaying) {
    ItemController& pack = AddPickup(ItemType::HealthPack, {30.0f, 0.5f, 50.0f}, Vector3{1.0f});
    driver.RunFrames(10);  // Prepare
    EXPECT_EQ(pack.GetTransform().EulerAngles().y, 0.0f);
    Play();
    driver.RunFrames(30);
    // 30 frames of 1/60 s are 0.5 s, and 150 x 0.5 = 75.
    EXPECT_NEAR(pack.GetTransform().EulerAngles().y, 75.0f, 0.01f);
    game->Revive();
    const float stopped = pack.GetTransform().EulerAngles().y;
    driver.RunFrames(30);
    // Compared exactly, because outside Playing the angle must not change at all.
    EXPECT_EQ(pack.GetTransform().EulerAngles().y, stopped);
}

}  // namespace
