#pragma once
// The pause panel of a run: the HUD's pause button, the back signal (Escape, a phone's back
// button, a gamepad's B) and the window or page going out of sight during Playing all open it;
// while it shows, game time stands still (Time::HoldGameTime) and the sound is held. RESUME goes on
// where the run was; HOME ends the run as a crash would (GameManager::GameOver: the best score
// is kept and the game-over panel follows). The back signal on the open panel is RESUME.
//
//   auto& pause = canvasObject.AddComponent<PauseController>();
//   pause.pauseBtn = hudPauseButton;  pause.pauseUI = panel;     // set by the scene
//   resume.onClick.AddListener(&pause, &PauseController::ResumeBtn);
//
// The panel opens the moment the window goes out of sight (Engine::ApplicationPauseChanged), and
// its hold is apart from the time scale that the window's own pause saves and restores, so the
// window coming back cannot let a frame of game time through: the run stays still until RESUME.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}  // namespace engine

class PauseController : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pauseBtn;  // on the HUD; shown with it
    engine::Ref<engine::SceneObject> pauseUI;   // the panel with RESUME and HOME; hidden at start

    bool IsPaused() const { return paused_; }

    // --- button handlers
    void PauseBtn();   // opens the panel during Playing; nothing otherwise
    void ResumeBtn();  // closes the panel; the run goes on
    void HomeBtn();    // closes the panel and ends the run (GameManager::GameOver)

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;  // a panel that goes with its scene leaves nothing held

private:
    void OnApplicationPauseChanged(bool paused);
    void Hold(bool held);

    bool paused_ = false;
};
