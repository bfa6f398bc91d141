#pragma once
// The player's car: one per gameplay scene, reached through PlayerController::Instance().
//
// Life of the car:
//   start step     PlayerPrepare: dressed as the chosen character of the registry's roster
//                  (mesh, shared material, trail anchors), full health, effects hidden.
//   Playing        PlayerLiving: the speed ramps from 0 to minMovingSpeed in one second and
//                  grows by speedIncreasingAmount at every multiple of survivingTime points,
//                  up to maxMovingSpeed. Every frame of Playing the car moves along
//                  movingDirection; holding the primary pointer on the left half of the screen
//                  (the exact middle included) turns it left, on the right half right, up to
//                  limitTurningAngle degrees, and lays two trails behind it. A gamepad's left
//                  stick or d-pad (engine/core/Gamepad.h) steers the same way while no pointer
//                  is held, and letting go of it ends the trails as lifting a finger does.
//   side wall      a "LeftWall" / "RightWall" trigger takes the steering away, sends the car
//                  straight ahead and eases its body back to straight; steering towards that
//                  wall stays blocked until the player steers the other way.
//   no health      PlayerDie: physics throws the car along its heading and upwards, it burns
//                  and flashes; the flashing captures the crash screenshot (see
//                  PlayerHealth.cpp for health, damage, healing and the flashing). A short
//                  vibration goes with it unless the player switched it off (VibrationSwitch.h).
//   revive         back to where it died, straight, full health, immune for 1.2 s.
//
// Scene setup the car expects: tag "Player", a kinematic Rigidbody, a trigger MeshCollider, a
// MeshRenderer, and as children the two trail anchors and the three effect objects. The scene
// builder creates the car before the game controller so that the car's start step (its
// preparation) runs before the controller's, which may start play at once on a restart.
//
// A press that begins over a user-interface control (engine::UiInput, when the engine has one)
// does not steer until it is released: a tap on a HUD button is not a turn.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/PerEngine.h"
#include "game/flow/GameState.h"
#include "game/player/PlayerState.h"

namespace engine {
class MeshCollider;
class MeshRenderer;
class Material;
class Rigidbody;
class SceneObject;
class Texture;
}  // namespace engine

// One change of the car's health, as HealthChanged announces it.
struct HealthChange {
    float maxHealth = 0.0f;      // the upgrade level's maximum at the time of the change
    float currentHealth = 0.0f;  // 0..maxHealth
};

class PlayerController;

// The car's statics, one set per engine (engine/core/PerEngine.h).
struct PlayerControllerStatics {
    engine::Event<::PlayerState> playerStateChanged = engine::Event<::PlayerState>::WithNoOpHandler();
    engine::Event<HealthChange> healthChanged = engine::Event<HealthChange>::WithNoOpHandler();
    engine::Ref<PlayerController> instance;
};

class PlayerController : public engine::Component {
public:
    // The live car, or nullptr. The newest car wins: creating a second one destroys the first.
    static PlayerController* Instance() { return instance_.Get(); }
    // Raised with the new state on every change; each engine's starts holding a handler that
    // does nothing.
    static inline engine::PerEngineEvent<&PlayerControllerStatics::playerStateChanged> PlayerStateChanged;
    // Raised after every change of health (preparation, damage, healing, revive); the gameplay
    // screen's health bar follows it. Each engine's starts holding a handler that does nothing.
    static inline engine::PerEngineEvent<&PlayerControllerStatics::healthChanged> HealthChanged;

    static constexpr int kFramesPerSecond = 60;  // the game's frame rate (GameManager sets it)
    // The most trails of this template steering can leave on the road at once.
    static std::size_t MostTrailsAtOnce(const engine::SceneObject& trailTemplate);

    // --- Player Config
    float minMovingSpeed = 40.0f;        // units per second reached by the start ramp
    float maxMovingSpeed = 80.0f;        // units per second at or above which increases stop
    float speedIncreasingAmount = 5.0f;  // units per second added at each increase
    float turningSpeed = 40.0f;          // degrees per second, steering and easing back
    int survivingTime = 60;              // score between two speed increases; 0 or less: none
    int limitTurningAngle = 25;          // degrees of yaw either side of straight ahead

    // --- Player References
    engine::Ref<engine::SceneObject> starEffect;        // healing effect
    engine::Ref<engine::SceneObject> auraEffect;        // second healing effect
    engine::Ref<engine::SceneObject> carBurningEffect;  // fire on the dead car
    engine::Ref<engine::SceneObject> leftTrailTrans;    // anchor of the left trail (a child of the car)
    engine::Ref<engine::SceneObject> rightTrailTrans;   // anchor of the right trail
    engine::Ref<engine::SceneObject> trailPrefab;       // placed at each anchor when steering starts (pooled)

    ::PlayerState PlayerState() const { return playerState; }
    float MovingSpeed() const { return movingSpeed_; }  // units per second along movingDirection
    bool HasSteered() const { return hasSteered_; }     // a finger, key or pad has turned this car
    const engine::Vector3& MovingDirection() const { return movingDirection; }
    float CurrentHealth() const { return currentHealth; }
    bool IsAdjustingHealth() const { return isAdjustingHealth; }  // damage and healing locked out
    bool TouchDisable() const { return touchDisable; }            // easing back after a wall
    bool HitLeftWall() const { return hitLeftWall; }
    bool HitRightWall() const { return hitRightWall; }
    engine::SceneObject* LeftTrail() const { return leftTrail.Get(); }   // while attached to the car
    engine::SceneObject* RightTrail() const { return rightTrail.Get(); }
    const engine::Vector3& LastPos() const { return lastPos; }  // where the car died

    // Takes damage off the health unless the health is gone or a lock-out runs; at 0 the car
    // dies and the game is over. Locks damage and healing out for 0.5 s.
    void TakeDamage(float damage);
    // Heals by the healing amount, up to the maximum, unless a lock-out runs; shows the
    // healing effects and locks damage and healing out for 1.2 s.
    void IncreaseHealth();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // --- states and life (PlayerController.cpp)
    void SetPlayerState(::PlayerState state);  // raises PlayerStateChanged only on a change
    void GameManager_GameStateChanged(GameState state);
    void PlayerPrepare();
    void DressAsSelectedCharacter();
    void PlayerLiving();
    void PlayerDie();

    // --- steering and speed (PlayerSteering.cpp)
    void Steer(bool towardsRight);
    void LayTrails();
    void DetachTrails();
    engine::SceneObject* TakeTrail(const engine::SceneObject& prefab, const engine::Vector3& position);
    float Yaw() const;              // -180 < yaw <= 180, positive to the right
    void SetYaw(float yawDegrees);  // keeps the other two Euler angles
    engine::Routine FixingNegativeRotation();
    engine::Routine FixingPositiveRotation();
    engine::Routine SettingMovingSpeed();
    engine::Routine IncreasingMovingSpeed();

    // --- health (PlayerHealth.cpp)
    void UpdateHealthBar();  // raises HealthChanged
    engine::Material* CarMaterial();  // the renderer's own material instance, or nullptr
    engine::Routine EnableHealingEffects();
    engine::Routine DisableAdjustingHealth();
    engine::Routine Flashing();

    static inline engine::PerEngineRef<&PlayerControllerStatics::instance> instance_;

    ::PlayerState playerState = ::PlayerState::Die;
    float movingSpeed_ = 0.0f;
    engine::Ref<engine::SceneObject> leftTrail;
    engine::Ref<engine::SceneObject> rightTrail;
    std::vector<engine::Ref<engine::SceneObject>> trails_;  // every trail made; the inactive ones are free
    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<engine::MeshCollider> meshCollider;
    engine::Ref<engine::MeshRenderer> render;
    engine::Vector3 movingDirection = engine::math::kForward;  // world heading
    std::shared_ptr<engine::Texture> mainTexture;
    engine::Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Vector3 lastPos{0.0f};
    float currentHealth = 0.0f;
    int previousScore = 0;
    bool touchDisable = false;
    bool hitLeftWall = false;
    bool hitRightWall = false;
    bool isAdjustingHealth = false;
    bool pressBeganOverUi_ = false;  // the present press started on a UI control: no steering
    bool padSteeredLastFrame_ = false;
    bool hasSteered_ = false;
};
