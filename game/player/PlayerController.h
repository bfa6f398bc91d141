#pragma once
// The player's car: one per gameplay scene, reached through PlayerController::Instance().
//
// The car listens to the game controller's state: when the run enters Playing it starts to
// live, ramps its speed from 0 to minMovingSpeed in the first second, and from then on moves
// along movingDirection at MovingSpeed every frame while the run is Playing. It is prepared
// (state Prepare) in its start step, which scene builders run before the game controller's by
// creating the car first.
//
// Steering, side walls, health and death belong to this class as well and land with the rest
// of the vehicle code; what is here is what the road, the recycler and the traffic rely on.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/GameState.h"
#include "game/player/PlayerState.h"

class PlayerController : public engine::Component {
public:
    // The live car, or nullptr. The newest car wins: creating a second one destroys the first.
    static PlayerController* Instance() { return instance_.Get(); }
    // Raised with the new state on every change; created holding a handler that does nothing.
    static inline engine::Event<::PlayerState> PlayerStateChanged = engine::Event<::PlayerState>::WithNoOpHandler();

    // --- Player Config
    float minMovingSpeed = 40.0f;  // units per second reached by the start ramp

    ::PlayerState PlayerState() const { return playerState; }
    float MovingSpeed() const { return movingSpeed_; }  // units per second along movingDirection
    const engine::Vector3& MovingDirection() const { return movingDirection; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetPlayerState(::PlayerState state);  // raises PlayerStateChanged only on a change
    void GameManager_GameStateChanged(GameState state);
    void PlayerPrepare();
    void PlayerLiving();
    engine::Routine SettingMovingSpeed();

    static inline engine::Ref<PlayerController> instance_;

    ::PlayerState playerState = ::PlayerState::Die;
    float movingSpeed_ = 0.0f;
    engine::Vector3 movingDirection = engine::math::kForward;  // world heading
};
