// A traffic car's waiting, driving, reset on activation and retirement on "Respawn", on a
// small fixture scene with the player's car.

#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayerController.h"
#include "game/traffic/CarController.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

class TrafficCar : public ::testing::Test {
protected:
    TrafficCar() {
        // The player's car reads its maximum health from the upgrade levels in the store.
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        SceneObject& playerObject = SceneObject::Create("PlayerCar");
        player = &playerObject.AddComponent<PlayerController>();
        auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::MakeBox({1.8f, 1.2f, 4.0f}));
        SceneObject& carObject = SceneObject::Create("TrafficCar");
        carObject.GetTransform().SetPosition({0.0f, 0.0f, 80.0f});
        carObject.AddComponent<engine::MeshRenderer>().SetSharedMesh(mesh);
        body = &carObject.AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        collider = &carObject.AddComponent<engine::MeshCollider>(mesh);
        collider->SetTrigger(true);
        car = &carObject.AddComponent<CarController>();
        // Two frames let the car finish the reset that follows its activation, so a test sees just
        // the changes it makes itself.
        driver.RunFrames(2);
    }
    float CarZ() const { return car->GetTransform().Position().z; }

    // Members are destroyed in reverse order, so the folder outlives the engine whose store file
    // lies in it, and the engine outlives the driver that refers to it.
    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
    PlayerController* player = nullptr;
    CarController* car = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::MeshCollider* collider = nullptr;
};

TEST_F(TrafficCar, ItWaitsUntilThePlayerIsWithinItsDistanceThenDrivesAlongTheRoad) {
    // The player is still farther off than the distance of 50, so 30 frames must leave the car
    // exactly where it was.
    car->StartMoving(15.0f, 50.0f);
    driver.RunFrames(30);
    EXPECT_EQ(CarZ(), 80.0f);
    player->GetTransform().SetPosition({0.0f, 0.0f, 31.0f});  // 49 units away
    driver.RunFrames(1);  // measures the distance
    // Read after the measuring frame, so the count starts with a moving car: 60 frames of 1/60 s
    // at 15 units a second add 15.
    const float start = CarZ();
    driver.RunFrames(60);
    EXPECT_NEAR(CarZ() - start, 15.0f, 0.01f);
    EXPECT_EQ(car->GetTransform().Position().x, 0.0f);
}

TEST_F(TrafficCar, EveryActivationResetsItAfterOneFrame) {
    // Rotation, trigger and kinematic flag are all set to something a waiting car doesn't have, so
    // that each check below fails if the reset leaves one out.
    car->GetTransform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    collider->SetTrigger(false);
    body->SetKinematic(false);
    car->Owner().SetActive(false);
    car->Owner().SetActive(true);
    // The flag is still false right after SetActive(true): the reset comes with the next frame, so
    // code that activates a car can't count on its trigger state at once.
    EXPECT_FALSE(collider->IsTrigger());
    driver.RunFrames(1);
    EXPECT_EQ(car->GetTransform().EulerAngles(), Vector3{0.0f});
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_TRUE(body->IsKinematic());
}

TEST_F(TrafficCar, ARespawnContactPutsItAwayAndOtherTagsDoNot) {
    SceneObject& other = SceneObject::Create("Wall");
    other.GetTransform().SetPosition(car->GetTransform().Position());
    // This box and the one below both sit on the car with sides of 4, so the overlap is the same
    // and the tag is what decides.
    other.AddComponent<engine::BoxCollider>(Vector3{4.0f});
    driver.RunFrames(5);
    EXPECT_TRUE(car->Owner().ActiveSelf());

    SceneObject& respawn = SceneObject::Create("Respawn");
    respawn.SetTag("Respawn");
    respawn.GetTransform().SetPosition(car->GetTransform().Position());
    respawn.AddComponent<engine::BoxCollider>(Vector3{4.0f});
    driver.RunFrames(5);
    EXPECT_FALSE(car->Owner().ActiveSelf());
}

}  // namespace
