#pragma once
// SDL's game controllers for the desktop window (Window.cpp owns one): every pad SDL has a
// mapping for is opened when it is plugged in and closed when it goes, and all of them are read
// in each input poll into one GamepadSnapshot (engine/core/Gamepad.h). Desktop build only.
//
//   SdlGamepads pads;                     // starts SDL's game-controller subsystem
//   pads.NoteDevicesChanged();            // on SDL's device added / removed events
//   GamepadSnapshot now = pads.Read();    // after the poll's events have been taken
//
// Pads are read even while the window lacks focus (SDL would report them as still): the
// window's input rules decide what counts then (WindowInput.h). The default vibrator of the
// desktop build (Vibration.h) rumbles the pads opened here.

#include <vector>

#include "engine/core/Gamepad.h"

struct _SDL_GameController;

namespace engine {

class SdlGamepads {
public:
    static constexpr int kMaxOpenPads = 8;  // more are left closed: one player, one pad in hand

    SdlGamepads();   // without SDL's game-controller subsystem (logged), no pad is ever attached
    ~SdlGamepads();  // closes the pads and stops the subsystem
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    void NoteDevicesChanged() { rescan_ = true; }
    GamepadSnapshot Read();
    int OpenCount() const { return static_cast<int>(open_.size()); }

private:
    void OpenNewPads();
    void CloseDetachedPads();

    std::vector<_SDL_GameController*> open_;
    bool available_ = false;
    bool rescan_ = true;  // the first read looks for pads plugged in before the game started
};

}  // namespace engine
