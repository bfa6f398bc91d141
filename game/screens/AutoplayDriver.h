#pragma once
// A stand-in player for demos, tests and benchmarks (swerve --autoplay): it presses Play when
// the title menu waits, steers the car around the traffic ahead, and after a game over starts
// the next run. It plays through the buttons, the car and the traffic alike, so it sits with
// the screens at the top of the game. It drives through the primary pointer, exactly as a finger would: held on the
// left or right half of the screen to turn, let go to keep the heading.
//
//   SceneObject& object = SceneObject::Create("AutoplayDriver");
//   object.AddComponent<AutoplayDriver>().roadHalfWidthUnits = 6.0f;
//   SceneObject::DontDestroyOnLoad(object);       // one driver for every gameplay scene
//
// Each frame step it picks, of the game controller's traffic cars (TrafficSpawner::TrafficCars),
// the one nearest ahead within lookAheadUnits whose lane overlaps the car's, aims beside it on
// the side away from it (towards the road's middle when the car sits dead ahead), and steers
// until the heading points at that aim. Buttons are pressed with a tap at their screen centre
// when UiInput finds them on top there; with no such button the driver calls the game
// controller directly, after waitForButtonSeconds.
// While a run's game time stands still (a pause) it keeps its hands off.
//
// Its pointer goes in through a small subsystem (added on first use) whose PollInput runs after
// the window's, so the window's own pointer does not overwrite it; while the driver has
// nothing to do it leaves the pointer alone.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameManager;

namespace engine {
class Button;
}

class AutoplayDriver : public engine::Component {
public:
    // --- Autoplay Config
    float lookAheadUnits = 60.0f;        // traffic further ahead than this is not yet a threat
    float laneClearanceUnits = 3.2f;     // centre to centre across the road that counts as a clash
    float passingOffsetUnits = 3.6f;     // aim this far beside a threat's centre
    float roadHalfWidthUnits = 6.0f;     // the road's half width; the aim stays wallMarginUnits inside
    float wallMarginUnits = 1.4f;
    float maxAimYawDegrees = 20.0f;      // the steepest heading the driver aims for
    float yawPerUnitOffset = 4.0f;       // degrees of heading per unit of sideways distance to the aim
    float yawToleranceDegrees = 1.5f;    // no steering while the heading is this close to the aim
    float waitForButtonSeconds = 1.0f;   // real seconds to look for Play / Restart before calling through
    float restartAfterSeconds = 2.5f;    // real seconds after a game over before the next run

    // The pointer the driver wants for the next frame; read by its pointer feed.
    struct PointerPlan {
        bool controlling = false;  // false: the driver leaves the pointer alone
        bool down = false;
        engine::Vector2 positionPixels{0.0f};
    };
    const PointerPlan& Plan() const { return plan_; }
    float AimX() const { return aimX_; }  // world x the driver steers for (for tests)

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void DrivePlaying(const GameManager& game);
    void PressOrCall(std::string_view buttonWord, bool restart);
    void HoldSteer(int direction);  // -1 left, +1 right, 0 let go
    static engine::Button* FindPressableButton(std::string_view nameWord, engine::Vector2& centrePixels);

    PointerPlan plan_;
    float aimX_ = 0.0f;
    double waitingSinceRealSeconds_ = -1.0;  // when the current wait for a button began
    bool waitingForRestart_ = false;  // what that wait is for: Restart, or else Play
    bool tapReleasePending_ = false;
};
