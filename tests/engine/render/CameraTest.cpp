/*
 * Checks the camera's mapping from world and screen points to the viewport, its matrices and the
 * choice of the main camera. Viewport x and y run from 0 at the bottom left to 1 at the top right,
 * and z is the distance in front of the camera. The shape of the view comes from the engine's
 * current screen size, so tests that change that size see other results from the same camera. The
 * matrices are compared with the point functions, which keeps both ways of projecting in
 * agreement.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Camera& MakeCamera(const char* name = "Main Camera", const char* tag = Camera::kMainCameraTag) {
        SceneObject& object = SceneObject::Create(name);
        object.SetTag(tag);
        return object.AddComponent<Camera>();
    }

    // The engine has to be declared before the driver, which is built from it and is destroyed
    // first.
    Engine engine;
    HeadlessDriver driver{engine};
};

TEST_F(CameraTest, WorldPointsLandInTheViewportByWhereTheyLieBeforeTheCamera) {
    Camera& camera = MakeCamera();
    camera.GetTransform().SetPosition({0, 3, -10});
    // Half of a 60 degree vertical field of view, which the camera has without being told; the
    // aspect below is that of a 1080 x 1920 screen, which the engine starts with.
    const float tanHalfFov = std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 1920.0f;
    struct Case {
        const char* name;
        Vector3 world;
        Vector3 expectedViewport;
    } cases[] = {
        {"straight ahead", {0, 3, 10}, {0.5f, 0.5f, 20}},
        {"top edge", {0, 3 + 20 * tanHalfFov, 10}, {0.5f, 1.0f, 20}},
        {"right edge", {20 * tanHalfFov * aspect, 3, 10}, {1.0f, 0.5f, 20}},
        {"bottom-left corner", {-5 * tanHalfFov * aspect, 3 - 5 * tanHalfFov, -5}, {0.0f, 0.0f, 5}},
        {"a quarter to the left", {-10 * tanHalfFov * aspect * 0.5f, 3, 0}, {0.25f, 0.5f, 10}},
    };
    for (const Case& c : cases) {
        const Vector3 viewport = camera.WorldToViewportPoint(c.world);
        EXPECT_NEAR(viewport.x, c.expectedViewport.x, 1e-4f) << c.name;
        EXPECT_NEAR(viewport.y, c.expectedViewport.y, 1e-4f) << c.name;
        EXPECT_NEAR(viewport.z, c.expectedViewport.z, 1e-4f) << c.name;
    }
    EXPECT_LT(camera.WorldToViewportPoint({-1, 3, 10}).x, 0.5f) << "left of the camera: left half";
    EXPECT_GT(camera.WorldToViewportPoint({1, 3, 10}).x, 0.5f) << "right of the camera: right half";
    EXPECT_NEAR(camera.WorldToViewportPoint({0, 3, -15}).z, -5.0f, 1e-4f) << "behind the camera: negative z";
    // At depth 0 a plain perspective division would divide by zero, so the result is only required
    // to be finite.
    const Vector3 inPlane = camera.WorldToViewportPoint({1, 3, -10});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y)) << "a point in the camera's plane stays finite";
}

TEST_F(CameraTest, ViewportPointsFollowTheCamerasTurnAndTheScreensShape) {
    Camera& camera = MakeCamera();
    camera.GetTransform().SetEulerAngles({0, 90, 0});  // looking along +x; its right is -z
    EXPECT_NEAR(camera.WorldToViewportPoint({7, 0, 0}).x, 0.5f, 1e-5f);
    EXPECT_NEAR(camera.WorldToViewportPoint({7, 0, 0}).z, 7.0f, 1e-5f);
    // With the camera's right pointing to -z, a point at z = -1 falls in the right half.
    EXPECT_GT(camera.WorldToViewportPoint({7, 0, -1}).x, 0.5f);

    const Vector3 point{7, 0, -1};
    const float portraitX = camera.WorldToViewportPoint(point).x;
    engine.SetScreenSize(1920, 1080);
    const float landscapeX = camera.WorldToViewportPoint(point).x;
    // The sideways offset shrinks with the aspect. Going from 1080/1920 to 1920/1080 divides it by
    // (1920/1080) squared, hence the factor applied twice: about 0.220 from the middle becomes
    // 0.070.
    EXPECT_NEAR(landscapeX - 0.5f, (portraitX - 0.5f) * (1080.0f / 1920.0f) * (1080.0f / 1920.0f), 1e-5f)
        << "a wider screen shows more, so the same point sits nearer the middle";
}

TEST_F(CameraTest, ScreenPixelsBecomeFractionsOfTheCurrentScreen) {
    Camera& camera = MakeCamera();
    struct Case {
        int width, height;
        Vector2 pixels;
        Vector2 expected;
    } cases[] = {
        {1080, 1920, {540, 960}, {0.5f, 0.5f}},
        {1080, 1920, {0, 0}, {0.0f, 0.0f}},
        {1080, 1920, {1080, 1920}, {1.0f, 1.0f}},
        {800, 600, {200, 450}, {0.25f, 0.75f}},
        {800, 600, {-80, 660}, {-0.1f, 1.1f}},
    };
    for (const Case& c : cases) {
        engine.SetScreenSize(c.width, c.height);
        const Vector3 viewport = camera.ScreenToViewportPoint(c.pixels);
        EXPECT_NEAR(viewport.x, c.expected.x, 1e-6f) << c.width << "x" << c.height;
        EXPECT_NEAR(viewport.y, c.expected.y, 1e-6f) << c.width << "x" << c.height;
    }
    EXPECT_EQ(camera.ScreenToViewportPoint(Vector3(0, 0, 12)).z, 12.0f) << "z passes through";
}

TEST_F(CameraTest, TheMatricesProjectPointsWhereWorldToViewportPointPutsThem) {
    Camera& camera = MakeCamera();
    camera.nearClipDistance = 0.5f;
    camera.farClipDistance = 200.0f;
    camera.GetTransform().SetPosition({2, 5, -8});
    camera.GetTransform().SetEulerAngles({20, 30, 0});
    // The view matrix applies first, taking the world point into the camera's space, and the
    // projection second; swapping them would give other points.
    const Matrix4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    for (const Vector3& world : {Vector3(2, 5, 10), Vector3(-3, 1, 4), Vector3(10, 0, 30)}) {
        const Vector4 clip = viewProjection * Vector4(world, 1.0f);
        const Vector3 expected = camera.WorldToViewportPoint(world);
        EXPECT_NEAR(clip.w, expected.z, 1e-4f) << "clip w is the depth in front of the camera";
        // Dividing by w gives -1 to 1 across the screen; halving and adding 0.5 turns that into
        // the viewport's 0 to 1.
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, expected.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, expected.y, 1e-4f);
    }
    const Vector3 forward = camera.GetTransform().Forward();
    // Clip depth runs from -1 at the near distance to 1 at the far one, not from 0. Whoever uses
    // these matrices has to expect that range.
    for (auto [distance, depth] : {std::pair{0.5f, -1.0f}, {200.0f, 1.0f}}) {
        const Vector4 clip = viewProjection * Vector4(camera.GetTransform().Position() + forward * distance, 1.0f);
        EXPECT_NEAR(clip.z / clip.w, depth, 1e-4f) << "depth at " << distance << " units";
    }
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    MakeCamera("Minimap", "Untagged");
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is never the main one";

    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    // Carries the same tag as the two scene cameras, so being a template is all that keeps it from
    // being chosen.
    SceneObject::CreateTemplate("Template").AddComponent<Camera>().Owner().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), &first);

    // A disabled component and an inactive object each take a camera out of the choice, and
    // undoing either brings it back ahead of the second.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    first.SetEnabled(true);
    first.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    // The first camera's object is still inactive, so no candidate is left. No frame runs in
    // between: the destroyed camera must drop out at once.
    SceneObject::Destroy(second.Owner());
    EXPECT_EQ(Camera::Main(), nullptr) << "the template's camera is not in the scene";
    first.Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), &first);

    {
        // Creating an engine makes it the current one, and Main searches only that; when it ends,
        // the fixture's engine is current again and its camera is found.
        Engine other;
        EXPECT_EQ(Camera::Main(), nullptr) << "cameras of another engine are not seen";
    }
    EXPECT_EQ(Camera::Main(), &first);
}

}  // namespace
}  // namespace engine
