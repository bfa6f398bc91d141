/*
 * Checks which contacts a MeshCollider reports, as a trigger on a kinematic body and as a static
 * mesh, and how collider bounds and bodies follow the transform hierarchy. The contact tests place
 * objects apart, run frames to show that nothing is heard, then move one into the other and run a
 * frame so that the physics sees the new position. The recorders write to one shared log, which
 * the tests compare in order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace engine {
namespace {

using testing::BodyKind;
using testing::Enters;
using testing::MakeBox;
using testing::PhysicsFixture;
using Log = std::vector<std::string>;

// The mesh is centred on its origin, so the car reaches 1 to each side and 2 to the front and
// back; the distances in the tests rest on this.
std::shared_ptr<Mesh> CarMesh() { return std::make_shared<Mesh>(Mesh::MakeBox({2, 1, 4}, "Car")); }

// The player's car: a kinematic body with a trigger mesh collider, as the scene sets it up.
SceneObject& MakeMeshCar(const Vector3& position) {
    SceneObject& car = SceneObject::Create("Car");
    car.GetTransform().SetPosition(position);
    car.AddComponent<Rigidbody>().SetKinematic(true);
    car.AddComponent<MeshCollider>(CarMesh()).SetTrigger(true);
    car.AddComponent<testing::EnterRecorder>();
    return car;
}

TEST(MeshCollider, aTriggerMeshOnAKinematicBodyTouchesABoxCollider) {
    PhysicsFixture fixture;
    MakeBox({"Pickup", {0, 0, 10}, true});
    MakeBox({"Traffic", {5, 0, 0}, false, BodyKind::Kinematic});
    SceneObject& car = MakeMeshCar({0, 0, 0});
    fixture.driver.RunFrames(2);
    EXPECT_TRUE(Enters().empty());

    car.GetTransform().SetPosition({0, 0, 8});  // its front (z + 2) reaches 0.5 into the pickup
    fixture.driver.RunFrames(1);
    car.GetTransform().SetPosition({4, 0, 0});  // its side (x + 1) reaches 0.5 into the traffic car
    fixture.driver.RunFrames(1);
    // Every touch is logged twice, once by each of the two objects. The log is not cleared between
    // the moves, so it holds both touches in the order they happened.
    EXPECT_EQ(Enters(), (Log{"Pickup<Car", "Car<Pickup", "Traffic<Car", "Car<Traffic"}));
}

TEST(MeshCollider, aStaticTriangleMeshIsTouchedByAKinematicTrigger) {
    PhysicsFixture fixture;
    SceneObject& road = SceneObject::Create("Road");
    // The unit mesh grows to span -5 to 5 in x. The recycler at x = 4.9 is over the road only if
    // the collider takes this scale; unscaled, the mesh would end at 0.5.
    road.GetTransform().SetLocalScale({10, 1, 10});
    road.AddComponent<MeshCollider>(std::make_shared<Mesh>(Mesh::MakeBox({1, 1, 1})));
    road.AddComponent<testing::EnterRecorder>();
    SceneObject& recycler = MakeBox({"Recycler", {4.9f, 2, 0}, true, BodyKind::Kinematic});
    fixture.driver.RunFrames(2);
    EXPECT_TRUE(Enters().empty());
    recycler.GetTransform().SetPosition({4.9f, 0.9f, 0});  // the road is 10 wide once scaled
    fixture.driver.RunFrames(1);
    EXPECT_EQ(Enters(), (Log{"Road<Recycler", "Recycler<Road"}));
}

TEST(Collider, worldBoundsFollowTheTransformWhileTheBoxSizeStaysItsOwn) {
    PhysicsFixture fixture;
    SceneObject& parent = SceneObject::Create("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& pickup = SceneObject::Create("Pickup");
    // With false the child keeps its local values instead of its world placement, so the parent's
    // scale of 2 applies to it and shows in the bounds below.
    pickup.GetTransform().SetParent(&parent.GetTransform(), false);
    pickup.GetTransform().SetLocalPosition({1, 0, 0});
    auto& box = pickup.AddComponent<BoxCollider>(Vector3{1, 2, 1}, Vector3{0, 1, 0});
    auto& mesh = pickup.AddComponent<MeshCollider>(CarMesh());

    EXPECT_EQ(box.BoxSize(), Vector3(1, 2, 1));
    // The centre is the parent's 10 plus twice the local x of 1, so 12, and twice the box's own
    // offset of 1 in y, so 2. The size (1, 2, 1) doubles to (2, 4, 2).
    const Bounds boxBounds = box.Bounds();
    EXPECT_EQ(boxBounds.center, Vector3(12, 2, 0));
    EXPECT_EQ(boxBounds.Size(), Vector3(2, 4, 2));
    EXPECT_EQ(mesh.Bounds().Size(), Vector3(4, 2, 8));
    EXPECT_EQ(box.Rigidbody(), nullptr);

    // Added after the colliders exist, so the collider has to find a body that arrives later on a
    // parent, where it had none a moment ago.
    auto& body = parent.AddComponent<Rigidbody>();
    EXPECT_EQ(box.Rigidbody(), &body) << "the body on a parent carries the collider";
}

}  // namespace
}  // namespace engine
