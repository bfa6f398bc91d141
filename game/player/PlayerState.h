#pragma once
// The player's car's own state (PlayerController::PlayerState()).

enum class PlayerState : int {
    Prepare = 0,  // dressed and waiting for the run to start
    Living = 1,   // driving
    Die = 2,      // thrown and burning; also the state before the car's start step
};
