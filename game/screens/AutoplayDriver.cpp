#include "game/screens/AutoplayDriver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/traffic/CarController.h"
#include "game/traffic/TrafficSpawner.h"

namespace {

// Puts the driver's pointer into the frame after every other input source has polled.
class AutoplayPointerFeed final : public engine::EngineSubsystem {
public:
    explicit AutoplayPointerFeed(engine::Engine& engine) : engine_(engine) {}
    void SetDriver(AutoplayDriver& driver) { driver_ = driver; }
    void PollInput() override {
        const AutoplayDriver* driver = driver_.Get();
        if (driver == nullptr || !driver->Plan().controlling) return;
        engine_.SetPointer(driver->Plan().down, driver->Plan().positionPixels);
    }

private:
    engine::Engine& engine_;
    engine::Ref<AutoplayDriver> driver_;
};

bool NameHasWord(const std::string& name, std::string_view word) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(name.begin(), name.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != name.end();
}

template <class T>
void CollectActive(std::vector<T*>& out) {
    engine::Engine& engine = engine::Engine::Current();
    for (engine::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) scene->GetRoot(i).GetComponentsInChildren(out, false);
    }
}

float YawDegrees(const engine::Vector3& direction) {
    return std::atan2(direction.x, direction.z) * (180.0f / 3.14159265f);
}

}  // namespace

void AutoplayDriver::Awake() {
    engine::Engine& engine = engine::Engine::Current();
    auto* feed = engine.GetSubsystem<AutoplayPointerFeed>();
    if (feed == nullptr) feed = &engine.AddSubsystem(std::make_unique<AutoplayPointerFeed>(engine));
    feed->SetDriver(*this);
}

void AutoplayDriver::OnDisable() {
    plan_ = {};
    tapReleasePending_ = false;
}

void AutoplayDriver::Update() {
    if (tapReleasePending_) {  // the second frame of a tap: let go where it pressed
        plan_.down = false;
        tapReleasePending_ = false;
        return;
    }
    GameManager* game = GameManager::Instance();
    const GameState state = game != nullptr ? game->GameState() : GameState::Prepare;
    // Game time standing still in a run is a pause (the window out of sight, the pause panel):
    // the run waits for a person, and a held pointer could land on the panel's buttons.
    const bool runPaused = engine::Time::TimeScale() == 0.0f || engine::Time::GameTimeHeld();
    if (game != nullptr && state == GameState::Playing && !runPaused) {
        waitingSinceRealSeconds_ = -1.0;
        DrivePlaying(*game);
    } else if (game != nullptr && state == GameState::Prepare) {
        PressOrCall("Play", false);
    } else if (game != nullptr && state == GameState::GameOver) {
        PressOrCall("Restart", true);
    } else {
        // No run here (another scene), a paused run, or the revive panel, which nothing enters:
        // hands off.
        waitingSinceRealSeconds_ = -1.0;
        if (plan_.down) {
            plan_.down = false;
        } else {
            plan_.controlling = false;
        }
    }
}

// --- steering ------------------------------------------------------------------------------

void AutoplayDriver::DrivePlaying(const GameManager& game) {
    const PlayerController* player = PlayerController::Instance();
    if (player == nullptr || player->PlayerState() != PlayerState::Living) {
        HoldSteer(0);
        return;
    }
    const engine::Vector3 position = player->Owner().GetTransform().Position();
    const float yaw = YawDegrees(player->MovingDirection());
    const float slope = std::tan(yaw * (3.14159265f / 180.0f));  // sideways units per unit ahead

    // The traffic spawner's own list of the cars it placed, rather than a scan of every
    // object: every traffic car comes from its pool, in the order of the scene's roots, so the
    // nearest threat (the first one on a tie) is the same as a scan would find.
    const CarController* threat = nullptr;
    float threatAhead = 0.0f;
    const TrafficSpawner* spawner = TrafficSpawner::Of(game);
    if (spawner == nullptr) return;
    for (const engine::Ref<CarController>& ref : spawner->TrafficCars()) {
        const CarController* car = ref.Get();
        if (car == nullptr || !car->Owner().ActiveInHierarchy()) continue;  // pooled, or destroyed
        if (car->IsImpact()) continue;  // already knocked away
        const engine::Vector3 carPosition = car->Owner().GetTransform().Position();
        const float ahead = carPosition.z - position.z;
        if (ahead < -2.0f || ahead > lookAheadUnits) continue;
        const float predictedX = position.x + slope * std::max(0.0f, ahead);
        const bool clash = std::abs(carPosition.x - position.x) < laneClearanceUnits ||
                           std::abs(carPosition.x - predictedX) < laneClearanceUnits;
        if (clash && (threat == nullptr || ahead < threatAhead)) {
            threat = car;
            threatAhead = ahead;
        }
    }

    const float aimLimit = std::max(0.0f, roadHalfWidthUnits - wallMarginUnits);
    if (threat != nullptr) {
        const float carX = threat->Owner().GetTransform().Position().x;
        float side = carX > position.x ? -1.0f : 1.0f;
        if (std::abs(carX - position.x) < 0.25f) side = carX > 0.0f ? -1.0f : 1.0f;  // dead ahead: to the middle
        float aim = std::clamp(carX + side * passingOffsetUnits, -aimLimit, aimLimit);
        if (std::abs(aim - carX) < laneClearanceUnits) {  // squeezed against a wall: pass on the other side
            aim = std::clamp(carX - side * passingOffsetUnits, -aimLimit, aimLimit);
        }
        aimX_ = aim;
    } else {
        aimX_ = std::clamp(position.x, -aimLimit, aimLimit);  // nothing ahead: straighten up
    }

    const float aimYaw = std::clamp((aimX_ - position.x) * yawPerUnitOffset, -maxAimYawDegrees, maxAimYawDegrees);
    if (yaw < aimYaw - yawToleranceDegrees) {
        HoldSteer(1);
    } else if (yaw > aimYaw + yawToleranceDegrees) {
        HoldSteer(-1);
    } else {
        HoldSteer(0);
    }
}

void AutoplayDriver::HoldSteer(int direction) {
    plan_.controlling = true;
    plan_.down = direction != 0;
    if (direction != 0) {
        // Mid-height of the half: clear of the HUD along the top and bottom edges.
        plan_.positionPixels = engine::Vector2{static_cast<float>(engine::Screen::Width()) * (direction < 0 ? 0.25f : 0.75f),
                                               static_cast<float>(engine::Screen::Height()) * 0.5f};
    }
}

// --- buttons -------------------------------------------------------------------------------

void AutoplayDriver::PressOrCall(std::string_view buttonWord, bool restart) {
    if (plan_.down) {  // let go of the steering first, so the tap is a fresh press
        plan_.down = false;
        return;
    }
    const double now = engine::Time::RealTime();
    if (waitingSinceRealSeconds_ < 0.0 || waitingForRestart_ != restart) waitingSinceRealSeconds_ = now;
    waitingForRestart_ = restart;
    const double waited = now - waitingSinceRealSeconds_;
    const double pause = restart ? restartAfterSeconds : 0.0;
    if (waited < pause) return;

    engine::Vector2 centre{0.0f};
    if (FindPressableButton(buttonWord, centre) != nullptr) {
        plan_.controlling = true;
        plan_.down = true;
        plan_.positionPixels = centre;
        tapReleasePending_ = true;
        return;
    }
    if (waited < pause + waitForButtonSeconds) return;
    // No button on screen to press (the screen has none yet): do what it would.
    waitingSinceRealSeconds_ = -1.0;
    GameManager* game = GameManager::Instance();
    if (restart) {
        game->LoadScene(engine::SceneManager::ActiveSceneName(), 0.0f);
    } else {
        game->PlayingGame();
    }
}

engine::Button* AutoplayDriver::FindPressableButton(std::string_view nameWord, engine::Vector2& centrePixels) {
    if (engine::UiInput::Current() == nullptr) return nullptr;
    static thread_local std::vector<engine::Button*> buttons;
    buttons.clear();
    CollectActive(buttons);
    for (engine::Button* button : buttons) {
        if (!button->IsInteractable() || !NameHasWord(button->Owner().Name(), nameWord)) continue;
        const auto* rect = button->Owner().GetComponent<engine::RectTransform>();
        if (rect == nullptr) continue;
        const engine::Vector2 centre = rect->RectInScreen().Center();
        // Only a button that a finger there would reach: on top, and on the screen.
        if (centre.x < 0.0f || centre.y < 0.0f || centre.x >= static_cast<float>(engine::Screen::Width()) ||
            centre.y >= static_cast<float>(engine::Screen::Height())) {
            continue;
        }
        if (engine::UiInput::HitAt(centre).control != button) continue;
        centrePixels = centre;
        return button;
    }
    return nullptr;
}
