#pragma once
// The state of a run, held by the game controller (GameManager::GameState()) and announced
// through GameManager::GameStateChanged on every change.

enum class GameState : int {
    Prepare = 0,   // the road is built, the title menu waits for Play
    Playing = 1,   // the car drives, the score clock runs
    Revive = 2,    // the run is paused on the revive panel
    GameOver = 3,  // the run has ended; also the state of a controller before its start step
};
