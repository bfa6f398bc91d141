// Every car model of the game, as the hull trigger it rides on, hears the same trigger enters
// from the scene's boxes, in the same steps, whether or not the physics world leaves out the
// narrow phase of pairs plainly apart: the road it drives just above, a side wall, a pickup and
// the recycler, on headings and heights either side of touching, sinking into the road and
// lifting off again. Without the shortcut Bullet may keep a contact point of a pair that slid
// apart along the point's normal (the pickup behind a passing car) as touching; with it such a
// pair reads as apart, so the shortcut's touching pairs are never more than the exact count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/GameplayLayout.h"
#include "content/art/CarModels.h"
#include "content/art/PickupModels.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace content {
namespace {

using engine::Vector3;
namespace L = layout;

constexpr float kStepAlongRoadUnits = 0.8f;  // per physics step of 1/50 s: 40 units a second, the player's slowest
constexpr int kSteps = 60;

// A pass of the car from z = -20: heading, starting side offset and height of its origin (the
// model's tyres stand kWheelClearanceUnits above it, its hull reaches MeshCollider::
// kHullMarginUnits below them), and how far it sinks and then rises each step (a bounce).
struct Pass {
    float yawDegrees;
    float startX;
    float originY;
    float risePerStepUnits = 0.0f;
};

std::vector<Pass> Passes() {
    std::vector<Pass> passes;
    const float touchingAt = engine::MeshCollider::kHullMarginUnits - art::kWheelClearanceUnits;
    // Either side of touching the road, and of where the world stops calling them plainly apart.
    const float heightsAboveTouching[] = {-0.2f, -0.01f, -0.001f, 0.001f, 0.004f, 0.006f, 0.02f, 0.3f};
    for (const float yaw : {0.0f, 7.0f, 25.0f, -25.0f}) {
        for (const float startX : {-4.0f, 2.0f, 4.5f, 5.0f}) {
            for (const float above : heightsAboveTouching) passes.push_back({yaw, startX, touchingAt + above});
        }
        passes.push_back({yaw, 4.0f, touchingAt - 0.2f, 0.01f});
    }
    return passes;
}

// Per step: the enters heard ("12: Car<Road Road<Car") and the pairs touching after it.
struct Heard {
    std::vector<std::string> enters;
    std::vector<std::size_t> touchingPairs;
};

// One world per model and setting: the car drives each pass in turn.
Heard Drive(art::CarModel model, bool shortcut) {
    engine::testing::PhysicsFixture fixture;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(fixture.engine);
    world.SetApartPairShortcutForTesting(shortcut);

    engine::SceneObject& road = engine::SceneObject::Create("Road");
    road.AddComponent<engine::BoxCollider>(Vector3{L::kRoadWidth, L::kRoadThickness, 80.0f},
                                           Vector3{0.0f, -L::kRoadThickness * 0.5f, 0.0f});
    engine::SceneObject& wall = engine::SceneObject::Create("RightWall");
    wall.GetTransform().SetPosition({L::kRoadWidth * 0.5f + 0.5f, 0.0f, 0.0f});
    wall.AddComponent<engine::BoxCollider>(Vector3{1.0f, L::kWallHeight, 80.0f}, Vector3{0.0f, L::kWallHeight * 0.5f, 0.0f})
        .SetTrigger(true);
    const engine::Bounds pack = art::MakeMoneyPackMesh()->LocalBounds();
    engine::SceneObject& pickup = engine::SceneObject::Create("MoneyPack");
    pickup.GetTransform().SetPosition({2.0f, 1.0f, 0.0f});
    pickup.AddComponent<engine::BoxCollider>(pack.Size(), pack.center).SetTrigger(true);
    engine::SceneObject& recycler = engine::SceneObject::Create("Recycler");
    // Its face across the road ends at x = -2: only passes on the left reach it.
    recycler.GetTransform().SetPosition({-2.0f - L::kRecyclerWidth * 0.5f, 0.0f, 20.0f + L::kRecyclerDepth * 0.5f});
    recycler.AddComponent<engine::BoxCollider>(Vector3{L::kRecyclerWidth, L::kRecyclerHeight, L::kRecyclerDepth},
                                               Vector3{0.0f, L::kRecyclerHeight * 0.25f, 0.0f})
        .SetTrigger(true);
    recycler.AddComponent<engine::Rigidbody>().SetKinematic(true);
    for (engine::SceneObject* box : {&road, &wall, &pickup, &recycler}) box->AddComponent<engine::testing::EnterRecorder>();

    engine::SceneObject& car = engine::SceneObject::Create("Car");
    car.AddComponent<engine::Rigidbody>().SetKinematic(true);
    car.AddComponent<engine::MeshCollider>(art::MakeCarMesh(model)).SetTrigger(true);
    car.AddComponent<engine::testing::EnterRecorder>();

    Heard heard;
    const auto yaw = [](float degrees) { return glm::angleAxis(glm::radians(degrees), Vector3{0.0f, 1.0f, 0.0f}); };
    for (const Pass& pass : Passes()) {
        const float sideways = std::tan(glm::radians(pass.yawDegrees)) * kStepAlongRoadUnits;
        for (int step = 0; step < kSteps; ++step) {
            const float s = static_cast<float>(step);
            // A bounce sinks for the first half of the pass and rises for the second.
            const float rise = pass.risePerStepUnits * (step < kSteps / 2 ? s : static_cast<float>(kSteps) - s);
            car.GetTransform().SetPositionAndRotation(
                {pass.startX + sideways * s, pass.originY - rise + pass.risePerStepUnits * kSteps * 0.5f,
                 -20.0f + kStepAlongRoadUnits * s},
                yaw(pass.yawDegrees));
            engine::testing::Enters().clear();
            fixture.driver.RunFrames(1);
            std::string line = std::to_string(heard.enters.size()) + ":";
            for (const std::string& enter : engine::testing::Enters()) line += " " + enter;
            heard.enters.push_back(line);
            heard.touchingPairs.push_back(world.TouchingPairCount());
        }
        // Far off between passes: every pair parts.
        car.GetTransform().SetPosition({0.0f, 500.0f, 0.0f});
        fixture.driver.RunFrames(1);
    }
    if (shortcut) {
        EXPECT_GT(world.ApartPairTestsSkipped(), 0u);
    }
    return heard;
}

int LinesWith(const std::vector<std::string>& heard, const std::string& enter) {
    int lines = 0;
    for (const std::string& line : heard) lines += line.find(enter) != std::string::npos ? 1 : 0;
    return lines;
}

TEST(CarTriggerPairs, EveryCarModelHearsTheSameContactsWithTheShortcutForPairsPlainlyApart) {
    std::vector<art::CarModel> models(art::kPlayerCarModels.begin(), art::kPlayerCarModels.end());
    models.insert(models.end(), art::kTrafficCarModels.begin(), art::kTrafficCarModels.end());
    for (const art::CarModel model : models) {
        SCOPED_TRACE(std::string(art::CarAssetName(model)));
        const Heard exactly = Drive(model, false);
        const Heard withShortcut = Drive(model, true);
        ASSERT_EQ(withShortcut.enters.size(), exactly.enters.size());
        const auto differs = std::mismatch(exactly.enters.begin(), exactly.enters.end(), withShortcut.enters.begin());
        EXPECT_TRUE(differs.first == exactly.enters.end())
            << "exactly: " << *differs.first << "; with the shortcut: " << *differs.second;
        for (std::size_t step = 0; step < exactly.touchingPairs.size(); ++step) {
            if (withShortcut.touchingPairs[step] <= exactly.touchingPairs[step]) continue;
            ADD_FAILURE() << "step " << step << ": " << withShortcut.touchingPairs[step] << " pairs touching with the shortcut, "
                          << exactly.touchingPairs[step] << " exactly";
            break;
        }
        const std::vector<std::string>& exact = exactly.enters;
        // The passes mean something: each box is touched on some passes and not on others
        // (the road on about half the heights), and a bounce enters the road again.
        const int passes = static_cast<int>(Passes().size());
        for (const char* box : {"Car<Road", "Car<RightWall", "Car<MoneyPack", "Car<Recycler"}) {
            EXPECT_GT(LinesWith(exact, box), 0) << box;
            EXPECT_LT(LinesWith(exact, box), passes) << box;
        }
        EXPECT_GT(LinesWith(exact, "Car<Road"), passes / 4);
    }
}

}  // namespace
}  // namespace content
