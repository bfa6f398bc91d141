// A box's hull and a BoxCollider grown by the hull margin (what the traffic cars' triggers use
// instead of the hull of their box mesh) hear the same trigger enters: over a scripted run of
// car-shaped triggers sweeping past a parked car at grazing distances and angles, with a wall
// beside the car and the road under it, both kinds report the same pairs in the same steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/core/Mesh.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine::testing {
namespace {

const Vector3 kCarSize{1.8f, 1.2f, 4.0f};
const Vector3 kCarCentre{0.0f, 0.7f, 0.0f};  // the shell stands 0.1 above the road

std::shared_ptr<Mesh> CarMesh() {
    const Mesh box = Mesh::MakeBox(kCarSize, "Car");
    std::vector<Vector3> positions = box.Positions();
    for (Vector3& position : positions) position += kCarCentre;
    auto mesh = std::make_shared<Mesh>("Car");
    mesh->SetGeometry(std::move(positions), box.Indices());
    return mesh;
}

enum class ParkedShape { HullOfMesh, HullSizedBox };

// Gaps between the faces of the parked car and the passing one (and the wall), in units;
// negative overlaps. Both sides of touching, closer than the margin and farther.
constexpr float kGaps[] = {-0.3f, -0.05f, -0.01f, 0.01f, 0.03f, 0.05f, 0.3f};
constexpr float kYawsDegrees[] = {0.0f, 8.0f, 25.0f};
constexpr float kLaneSpacing = 30.0f;
constexpr int kSteps = 120;

// One lane per gap and yaw: a parked car, a wall along its right side, and a car-shaped
// trigger that drives past its left side; the road runs under every lane.
std::vector<std::string> RunLanes(ParkedShape shape) {
    PhysicsFixture fixture;
    PhysicsWorld::Of(fixture.engine);
    const auto mesh = CarMesh();
    const float margin = MeshCollider::kHullMarginUnits;
    const float halfWidth = kCarSize.x * 0.5f + margin;  // where either kind of car's side is

    SceneObject& road = SceneObject::Create("Road");
    road.AddComponent<BoxCollider>(Vector3{1000.0f, 1.0f, 200.0f}, Vector3{0.0f, -0.5f, 0.0f});
    road.AddComponent<EnterRecorder>();

    std::vector<SceneObject*> movers;
    std::vector<float> yaws;
    int lane = 0;
    for (float gap : kGaps) {
        for (float yaw : kYawsDegrees) {
            const float laneX = kLaneSpacing * static_cast<float>(lane);
            const std::string suffix = std::to_string(lane++);

            SceneObject& parked = SceneObject::Create("Parked" + suffix);
            parked.GetTransform().SetPosition({laneX, 0.0f, 0.0f});
            parked.AddComponent<Rigidbody>().SetKinematic(true);
            if (shape == ParkedShape::HullOfMesh) {
                parked.AddComponent<MeshCollider>(mesh).SetTrigger(true);
            } else {
                parked.AddComponent<BoxCollider>(kCarSize + Vector3{2.0f * margin}, kCarCentre).SetTrigger(true);
            }
            parked.AddComponent<EnterRecorder>();

            SceneObject& wall = SceneObject::Create("Wall" + suffix);
            wall.GetTransform().SetPosition({laneX + halfWidth + gap + 0.5f, 1.0f, 0.0f});
            wall.AddComponent<BoxCollider>(Vector3{1.0f, 2.0f, 10.0f});
            wall.AddComponent<EnterRecorder>();

            // The passer is the player's kind of car: a hull of the same mesh on a kinematic body.
            SceneObject& mover = SceneObject::Create("Mover" + suffix);
            mover.AddComponent<Rigidbody>().SetKinematic(true);
            mover.AddComponent<MeshCollider>(mesh).SetTrigger(true);
            mover.AddComponent<EnterRecorder>();
            movers.push_back(&mover);
            yaws.push_back(yaw);
            // Side to side at the point of passing, whatever the heading.
            mover.GetTransform().SetPosition({laneX - 2.0f * halfWidth - gap, 0.0f, -30.0f});
        }
    }

    std::vector<std::string> heard;
    for (int step = 0; step < kSteps; ++step) {
        const float z = -30.0f + 0.5f * static_cast<float>(step);
        for (std::size_t i = 0; i < movers.size(); ++i) {
            Transform& transform = movers[i]->GetTransform();
            // A heading turns the car about its centre; it passes the parked car's middle at z = 0.
            const float sideways = std::tan(glm::radians(yaws[i])) * z;
            const float laneX = kLaneSpacing * static_cast<float>(i);
            const float gap = kGaps[i / std::size(kYawsDegrees)];
            transform.SetPositionAndRotation({laneX - 2.0f * halfWidth - gap + sideways, 0.0f, z},
                                             glm::angleAxis(glm::radians(yaws[i]), Vector3{0.0f, 1.0f, 0.0f}));
        }
        Enters().clear();
        fixture.driver.RunFrames(1);
        for (const std::string& enter : Enters()) heard.push_back(std::to_string(step) + ": " + enter);
    }
    return heard;
}

TEST(HullSizedBox, hearsTheSameTriggerEntersAsTheHullOfItsBoxMesh) {
    const std::vector<std::string> hull = RunLanes(ParkedShape::HullOfMesh);
    const std::vector<std::string> box = RunLanes(ParkedShape::HullSizedBox);
    EXPECT_EQ(hull, box);

    // The run means something: some lanes touch and some do not, with the parked car and with
    // the wall, and nothing touches the road.
    auto lanesWith = [&](const std::string& pair) {
        int lanes = 0;
        for (std::size_t lane = 0; lane < std::size(kGaps) * std::size(kYawsDegrees); ++lane) {
            const std::string name = pair + std::to_string(lane);
            for (const std::string& enter : hull) {
                if (enter.find(": " + name + "<") != std::string::npos) {
                    ++lanes;
                    break;
                }
            }
        }
        return lanes;
    };
    const int lanes = static_cast<int>(std::size(kGaps) * std::size(kYawsDegrees));
    EXPECT_GT(lanesWith("Parked"), 0);
    EXPECT_LT(lanesWith("Parked"), lanes);
    EXPECT_GT(lanesWith("Wall"), 0);
    EXPECT_LT(lanesWith("Wall"), lanes);
    for (const std::string& enter : hull) EXPECT_EQ(enter.find("Road"), std::string::npos) << enter;
}

}  // namespace
}  // namespace engine::testing
