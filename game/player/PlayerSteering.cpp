// The player's car in motion: the frame step (steering from the primary pointer or a gamepad,
// trails, moving along the heading), the side walls with their two easing routines, and the speed
// ramp with its steps.

#include <cstdint>

#include "engine/core/Gamepad.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiInput.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/ObjectPool.h"

namespace {

int CurrentScore() {
    const VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    const VantryGames::ScoreManager* score = services != nullptr ? services->ScoreManager() : nullptr;
    return score != nullptr ? score->Score() : 0;
}

// Viewport x of the pointer: 0 at the left edge, 1 at the right. Without a main camera the
// screen's own width stands in, which is the same for a camera that fills the screen.
float PointerViewportX() {
    const engine::Vector2 pointer = engine::Input::PointerPosition();
    if (const engine::Camera* camera = engine::Camera::Main()) return camera->ScreenToViewportPoint(pointer).x;
    const int width = engine::Screen::Width();
    return width > 0 ? pointer.x / static_cast<float>(width) : 0.0f;
}

// A steering key's stand-in finger presses nothing, so it always steers.
bool PointerOverUi() {
    return !engine::Input::PointerFromSteeringKeys() && engine::UiInput::Current() != nullptr && engine::UiInput::IsPointerOverUi();
}

}  // namespace

// --- frame step ----------------------------------------------------------------------------

void PlayerController::Update() {
    // Noted in every state, so that a tap on the Play button is not taken for a turn.
    if (engine::Input::PointerPressedThisFrame()) pressBeganOverUi_ = PointerOverUi();

    const GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GameState() != GameState::Playing) return;

    // A gamepad steers as a finger held on that half of the screen would; a real finger wins.
    const int padSteering = engine::Gamepad::Steering();
    const bool pointerSteers = engine::Input::PointerHeld() && !pressBeganOverUi_;
    if (pointerSteers && !touchDisable) {
        Steer(PointerViewportX() > 0.5f);
    } else if (!pointerSteers && padSteering != 0 && !touchDisable) {
        Steer(padSteering > 0);
    }

    engine::Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + movingDirection * (movingSpeed_ * engine::Time::DeltaTime()));

    if (engine::Input::PointerReleasedThisFrame() && leftTrail && rightTrail) DetachTrails();
    // Letting go of the stick or the d-pad ends the trails as lifting the finger does.
    if (padSteeredLastFrame_ && padSteering == 0 && !engine::Input::PointerHeld()) DetachTrails();
    padSteeredLastFrame_ = padSteering != 0;
}

// The clamp acts on the frame after the limit is passed, so the yaw may exceed the limit by
// one frame's step for one frame before it is set back to exactly the limit.
void PlayerController::Steer(bool towardsRight) {
    hasSteered_ = true;
    LayTrails();
    const float yaw = Yaw();
    const float limit = static_cast<float>(limitTurningAngle);
    const float step = turningSpeed * engine::Time::DeltaTime();
    if (!towardsRight) {
        hitRightWall = false;
        if (hitLeftWall) return;
        if (yaw <= -limit) {
            GetTransform().SetEulerAngles(engine::Vector3{0.0f, -limit, 0.0f});
        } else {
            SetYaw(yaw - step);
        }
    } else {
        hitLeftWall = false;
        if (hitRightWall) return;
        if (yaw >= limit) {
            GetTransform().SetEulerAngles(engine::Vector3{0.0f, limit, 0.0f});
        } else {
            SetYaw(yaw + step);
        }
    }
    movingDirection = GetTransform().Forward();
}

float PlayerController::Yaw() const {
    const float yaw = GetTransform().EulerAngles().y;
    return yaw > 180.0f ? yaw - 360.0f : yaw;
}

void PlayerController::SetYaw(float yawDegrees) {
    engine::Vector3 euler = GetTransform().EulerAngles();
    euler.y = yawDegrees;
    GetTransform().SetEulerAngles(euler);
}

// --- trails --------------------------------------------------------------------------------

void PlayerController::LayTrails() {
    if (leftTrail || rightTrail) return;
    const engine::SceneObject* prefab = trailPrefab.Get();
    const engine::SceneObject* leftAnchor = leftTrailTrans.Get();
    const engine::SceneObject* rightAnchor = rightTrailTrans.Get();
    if (prefab == nullptr || leftAnchor == nullptr || rightAnchor == nullptr) return;  // a scene without trails
    leftTrail = TakeTrail(*prefab, leftAnchor->GetTransform().Position());
    rightTrail = TakeTrail(*prefab, rightAnchor->GetTransform().Position());
}

// A trail that has faded is put away by its TrailRemover (made inactive) and taken again here,
// so steering makes new trail objects only while more are on the road than ever before.
engine::SceneObject* PlayerController::TakeTrail(const engine::SceneObject& prefab, const engine::Vector3& position) {
    engine::SceneObject* trail = pool::TakeFree(trails_, &prefab, "trail");
    if (trail == nullptr) return nullptr;
    trail->GetTransform().SetPositionAndRotation(position, engine::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    // On the car before it is switched on, so that its remover knows from the start that the
    // car laid it: a tap of one frame is over before the remover's first late update.
    trail->GetTransform().SetParent(&GetTransform(), true);
    trail->SetActive(true);  // a fresh ribbon: activation clears the points it had
    return trail;
}

// Detached trails stay where they are in the world.
void PlayerController::DetachTrails() {
    if (!leftTrail || !rightTrail) return;
    leftTrail->GetTransform().SetParent(nullptr, true);
    rightTrail->GetTransform().SetParent(nullptr, true);
    leftTrail = nullptr;
    rightTrail = nullptr;
}

// --- side walls ----------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& wall = other.Owner();
    if (wall.CompareTag("LeftWall") && !hitLeftWall) {
        touchDisable = true;
        hitLeftWall = true;
        movingDirection = engine::math::kForward;
        DetachTrails();
        StartRoutine(FixingNegativeRotation());
    } else if (wall.CompareTag("RightWall") && !hitRightWall) {
        touchDisable = true;
        hitRightWall = true;
        DetachTrails();
        movingDirection = engine::math::kForward;
        StartRoutine(FixingPositiveRotation());
    }
}

// Neither easing routine clears its wall flag: only steering towards the other side does.
engine::Routine PlayerController::FixingNegativeRotation() {
    float yaw = Yaw();
    while (yaw < 0.0f) {
        SetYaw(yaw + turningSpeed * engine::Time::DeltaTime());
        yaw = Yaw();
        co_await engine::NextFrame();
    }
    GetTransform().SetEulerAngles(engine::Vector3{0.0f});
    touchDisable = false;
}

engine::Routine PlayerController::FixingPositiveRotation() {
    float yaw = Yaw();
    while (yaw > 0.0f) {
        SetYaw(yaw - turningSpeed * engine::Time::DeltaTime());
        yaw = Yaw();
        co_await engine::NextFrame();
    }
    GetTransform().SetEulerAngles(engine::Vector3{0.0f});
    touchDisable = false;
}

// --- speed ---------------------------------------------------------------------------------

engine::Routine PlayerController::SettingMovingSpeed() {
    float t = 0.0f;
    while (true) {
        t += engine::Time::DeltaTime();
        movingSpeed_ = minMovingSpeed * engine::math::Clamp01(t);
        if (t >= 1.0f) co_return;
        co_await engine::NextFrame();
    }
}

// A survivingTime of 0 or less would make every score (or none) a multiple: no increases then.
engine::Routine PlayerController::IncreasingMovingSpeed() {
    while (playerState == ::PlayerState::Living) {
        const int score = CurrentScore();
        if (survivingTime > 0 && score != 0 && score != previousScore && score % survivingTime == 0) {
            previousScore = score;
            movingSpeed_ += speedIncreasingAmount;
            if (movingSpeed_ >= maxMovingSpeed) co_return;
        }
        co_await engine::NextFrame();
    }
}
