#pragma once
// A perspective camera at its object's placement, looking along the object's +z.
//
//   auto& camera = SceneObject::Create("Camera").AddComponent<Camera>();
//   camera.Owner().SetTag("MainCamera");
//   Camera* main = Camera::Main();                              // nullptr when there is none
//   Vector3 v = main->ScreenToViewportPoint(Input::PointerPosition());   // v.x <= 0.5: left half
//   Vector3 w = main->WorldToViewportPoint(car.Position());     // w.y >= 1: above the screen
//
// Viewport coordinates: x and y run from 0 at the bottom-left of the screen to 1 at the
// top-right; z is the distance in front of the camera along its forward axis, in world
// units (negative behind it). The aspect ratio is the current screen's (Screen::Width() /
// Screen::Height(), set by Engine::SetScreenSize).
//
// Matrices for the GL back end. The world is left-handed (+x right, +y up, +z forward), and
// so is view space: ViewMatrix() maps the camera to the origin looking along +z.
// ProjectionMatrix(aspect) is a left-handed perspective whose clip w is the view z and whose
// depth runs from -1 at the near plane to +1 at the far plane; GL's normalised device space is
// left-handed too, so the back end uses both matrices as they are, with no z flip, and with
// the default depth test (GL_LESS) and depth range. Front faces are the ones whose corners run
// clockwise on screen (see Mesh.h): the back end sets glFrontFace(GL_CW) before culling.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class Camera : public Component, public RenderListed<Camera> {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first camera, in creation order, that is enabled, active and tagged "MainCamera".
    static Camera* Main();

    float fieldOfViewDegrees = 60.0f;  // vertical, in degrees; used clamped to 0.01..179
    float nearClipDistance = 0.3f;      // world units in front of the camera
    float farClipDistance = 1000.0f;    // world units; at least a little beyond the near plane
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // what the back end clears to

    Vector3 ScreenToViewportPoint(const Vector3& screenPixels) const;  // z passes through
    Vector3 ScreenToViewportPoint(const Vector2& screenPixels) const;  // z = 0
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    float Aspect() const;  // of the current screen: width / height

    Matrix4 ViewMatrix() const;                      // world -> view (left-handed, +z forward)
    Matrix4 ProjectionMatrix(float aspect) const;    // view -> clip, see above
    Matrix4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
};

}  // namespace engine
