#pragma once
// A gamepad made by SDL itself (SDL_JoystickAttachVirtualEx): SDL gives it a game-controller
// mapping of its own, so the game sees it as any mapped pad. Its buttons and stick are set
// from the test and reach SDL's state at the next SDL_JoystickUpdate (the window's event poll);
// the rumbles SDL asks of it are recorded.
//
//   VirtualGamepad pad;
//   pad.PlugIn();                                   // as if connected now
//   pad.Hold(SDL_CONTROLLER_BUTTON_A, true);
//   pad.SetLeftStickX(-1.0f);
//   pad.Unplug();
//   pad.Rumbles();                                  // {low, high} motor strengths, 0 .. 0xFFFF

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

class VirtualGamepad {
public:
    VirtualGamepad() { initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }
    ~VirtualGamepad() {
        Unplug();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // False (SDL_GetError() says why) when SDL cannot make one.
    bool PlugIn() {
        if (!initialised_ || joystick_ != nullptr) return joystick_ != nullptr;
        SDL_VirtualJoystickDesc description;
        SDL_zero(description);
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = "Test Pad";
        description.userdata = this;
        description.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualGamepad*>(self)->rumbles_.emplace_back(low, high);
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&description);
        if (index < 0) return false;
        joystick_ = SDL_JoystickOpen(index);
        return joystick_ != nullptr;
    }

    void Unplug() {
        if (joystick_ == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

    void Hold(SDL_GameControllerButton button, bool down) {
        if (joystick_ != nullptr) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void SetLeftStickX(float x) {
        const auto value = static_cast<Sint16>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
        if (joystick_ != nullptr) SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, value);
    }

    // Every rumble asked of the pad, its stop at the end of the duration included (0, 0).
    const std::vector<std::pair<Uint16, Uint16>>& Rumbles() const { return rumbles_; }
    int StartedRumbles() const {
        return static_cast<int>(std::count_if(rumbles_.begin(), rumbles_.end(),
                                              [](const auto& r) { return r.first != 0 || r.second != 0; }));
    }

private:
    bool initialised_ = false;
    SDL_Joystick* joystick_ = nullptr;
    std::vector<std::pair<Uint16, Uint16>> rumbles_;
};
