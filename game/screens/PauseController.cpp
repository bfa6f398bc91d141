#include "game/screens/PauseController.h"

#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyboardInput.h"
#include "game/flow/GameManager.h"
#include "game/services/SceneRefSetters.h"

namespace {

bool RunIsPlaying() {
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->GameState() == GameState::Playing;
}

}  // namespace

void PauseController::Start() { SetShown(pauseUI, false); }

void PauseController::Update() {
    const bool back = engine::KeyboardInput::BackPressedThisFrame();
    if (paused_) {
        if (back) {
            ResumeBtn();
            return;
        }
        return;
    }
    if (back || engine::Engine::Current().ApplicationPaused()) PauseBtn();
}

void PauseController::OnEnable() {
    engine::Engine::Current().ApplicationPauseChanged().Subscribe(this, &PauseController::OnApplicationPauseChanged);
}

// At the moment the window goes out of sight, not at the next frame: in the browser no frame
// runs while the page is hidden, and the first one after it must already find the run held.
void PauseController::OnApplicationPauseChanged(bool paused) {
    if (paused) PauseBtn();
}

void PauseController::OnDisable() {
    engine::Engine::Current().ApplicationPauseChanged().Unsubscribe(this, &PauseController::OnApplicationPauseChanged);
    if (paused_) Hold(false);
    paused_ = false;
}

void PauseController::PauseBtn() {
    if (paused_ || !RunIsPlaying()) return;
    paused_ = true;
    SetShown(pauseUI, true);
    Hold(true);
}

void PauseController::ResumeBtn() {
    // Out of sight nobody presses RESUME; and the window, when it comes back, would give the
    // time scale it saved (0, the panel's) back to a run with no panel left to lift it.
    if (!paused_ || engine::Engine::Current().ApplicationPaused()) return;
    paused_ = false;
    SetShown(pauseUI, false);
    Hold(false);
}

void PauseController::HomeBtn() {
    if (!paused_ || engine::Engine::Current().ApplicationPaused()) return;
    ResumeBtn();
    if (GameManager* game = GameManager::Instance()) game->GameOver();
}

void PauseController::Hold(bool held) {
    // Held apart from the time scale, which the window saves and restores around its own pause.
    engine::Time::HoldGameTime(held);
    if (engine::AudioSubsystem* audio = engine::AudioSubsystem::Find()) audio->SetHeldByGame(held);
}
