/*
 * Merges the opened game controllers into one GamepadSnapshot per Read and rumbles them through a
 * separate static vibrator. Read first drops pads that are gone, then scans for new ones if the
 * rescan flag is set, and then polls what is open. The flag is raised by device events and by an
 * unplugged pad, so an ordinary poll does no scan. The vibrator shares no list with SdlGamepads
 * and finds the open pads through SDL itself.
 */
#include "engine/platform/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Vibration.h"

namespace engine {
namespace {

// A machine with hundreds of joystick nodes is not worth a frame's scan.
constexpr int kMaxScannedDevices = 64;

std::string PadName(SDL_GameController* pad) {
    const char* name = SDL_GameControllerName(pad);
    return name != nullptr ? name : "a gamepad";
}

float StickX(SDL_GameController* pad) {
    // The axis runs from -32768 to 32767, so full left comes to slightly less than -1 and needs
    // the clamp.
    const float x = static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
    return std::clamp(x, -1.0f, 1.0f);
}

// Both motors, the low one a little softer: a thud rather than a whine.
class SdlRumble final : public Vibrator {
public:
    void Vibrate(int durationMilliseconds) override {
        // The vibrator is a static that can be called when no SdlGamepads has the subsystem
        // running.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
        const int devices = std::min(SDL_NumJoysticks(), kMaxScannedDevices);
        for (int i = 0; i < devices; ++i) {
            // SDL finds a controller by instance id only if it is already open, so unopened
            // devices come back null and are skipped.
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
            if (pad == nullptr || SDL_GameControllerHasRumble(pad) == SDL_FALSE) continue;
            // The low-frequency motor comes first: 0xC000 of 0xFFFF is about 75 %, against full
            // strength for the other.
            SDL_GameControllerRumble(pad, 0xC000, 0xFFFF, static_cast<Uint32>(durationMilliseconds));
        }
    }
};

}  // namespace

Vibrator& DefaultVibrator() {
    static SdlRumble rumble;
    return rumble;
}

SdlGamepads::SdlGamepads() {
    // Focus is the window's business (a lost focus pauses the game and lets go of every input);
    // SDL's own rule would also keep a pad still on a bare X server that never gives focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available_) Log::Warning(std::string("gamepad: SDL's game controllers are unavailable: ") + SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
    // Pads are closed before their subsystem stops, and it is stopped only if it started, as SDL
    // counts each successful start.
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

GamepadSnapshot SdlGamepads::Read() {
    GamepadSnapshot pads;
    if (!available_) return pads;
    // Closing comes first: it frees places and raises rescan_, so a waiting pad can be opened in
    // this same read.
    CloseDetachedPads();
    if (rescan_) OpenNewPads();
    struct Mapped {
        SDL_GameControllerButton sdl;
        GamepadButton ours;
    };
    static constexpr Mapped kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
        {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
    };
    for (SDL_GameController* pad : open_) {
        for (const Mapped& button : kButtons) {
            if (SDL_GameControllerGetButton(pad, button.sdl) != 0) pads.Hold(button.ours);
        }
        const float x = StickX(pad);
        // The stick pushed furthest wins with its sign kept: 0.5 and -0.8 give -0.8. On a tie the
        // pad opened earlier stays.
        if (std::abs(x) > std::abs(pads.leftStickX)) pads.leftStickX = x;
    }
    pads.attached = static_cast<int>(open_.size());
    return pads;
}

void SdlGamepads::CloseDetachedPads() {
    for (auto pad = open_.begin(); pad != open_.end();) {
        if (SDL_GameControllerGetAttached(*pad) != SDL_FALSE) {
            ++pad;
            continue;
        }
        Log::Info("gamepad: " + PadName(*pad) + " unplugged");
        SDL_GameControllerClose(*pad);
        pad = open_.erase(pad);
        rescan_ = true;  // another pad may have been waiting for a free place
    }
}

void SdlGamepads::OpenNewPads() {
    // Cleared before the scan, so a pad that fails to open is not tried and logged again on every
    // poll, but only after the next change.
    rescan_ = false;
    const int devices = std::min(SDL_NumJoysticks(), kMaxScannedDevices);
    for (int i = 0; i < devices && OpenCount() < kMaxOpenPads; ++i) {
        if (SDL_IsGameController(i) == SDL_FALSE) continue;
        // Device indexes shift as devices come and go, while the instance id lasts as long as the
        // connection. Opening an open pad again would return the same pointer and list it twice.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool isOpen = std::any_of(open_.begin(), open_.end(), [id](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
        });
        if (isOpen) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (pad == nullptr) {
            Log::Warning(std::string("gamepad: cannot open a plugged-in pad: ") + SDL_GetError());
            continue;
        }
        open_.push_back(pad);
        Log::Info("gamepad: " + PadName(pad) + " plugged in");
    }
}

}  // namespace engine
