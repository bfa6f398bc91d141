// The window's gamepads on a pad SDL makes itself (tests/support/VirtualGamepad.h): plugged in
// and out while frames run, read as the game reads them (engine/core/Gamepad.h), B as the back
// signal, a lost focus letting go of it, and the desktop's vibration reaching its motors.

#include <vector>

#include "engine/core/Gamepad.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/platform/SdlWindowSurface.h"
#include "engine/platform/Vibration.h"
#include "tests/engine/render/gl/GlTestSupport.h"
#include "tests/support/VirtualGamepad.h"

namespace engine::testing {
namespace {

// Pad changes and pushed events take effect only when a frame runs, so the tests change something,
// run a frame and then read Gamepad. The "this frame" answers hold only until the next one.
class WindowGamepadTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check,
        // frames would run on a window or renderer that may not exist.
        if (HasFatalFailure()) return;
        RunFrames(2);
        ASSERT_FALSE(Gamepad::Attached()) << "a real pad is plugged into this machine; the test needs none";
    }

    // The frame run here lets the window notice the pad, so callers can read it at once. Its
    // ASSERT leaves only this helper, not the test that called it.
    void PlugIn() {
        ASSERT_TRUE(pad.PlugIn()) << "SDL could not make a virtual pad: " << SDL_GetError();
        RunFrames(1);
    }

    void PushFocus(bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        // The event names the real window, as SDL's own would. It waits in the queue until the
        // next RunFrames.
        event.window.windowID = SDL_GetWindowID(SdlWindowHandle(*window));
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }

    VirtualGamepad pad;
};

TEST_F(WindowGamepadTest, APadPluggedInWhileFramesRunIsReadAndUnpluggedIsGoneUntilItComesBack) {
    PlugIn();
    EXPECT_TRUE(Gamepad::Attached());
    EXPECT_EQ(Gamepad::Steering(), 0);

    pad.SetLeftStickX(-0.9f);
    RunFrames(1);
    EXPECT_EQ(Gamepad::Steering(), -1);
    // The stick is still held at -0.9, so the two inputs disagree and the answer of 1 can only
    // come from the d-pad.
    pad.Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Hold(SDL_CONTROLLER_BUTTON_A, true);
    RunFrames(1);
    EXPECT_EQ(Gamepad::Steering(), 1) << "the d-pad wins over the stick";
    EXPECT_TRUE(Gamepad::PressedThisFrame(GamepadButton::A));
    EXPECT_TRUE(Gamepad::PressedThisFrame(GamepadButton::DpadRight));
    RunFrames(1);
    EXPECT_TRUE(Gamepad::Held(GamepadButton::A));
    EXPECT_FALSE(Gamepad::PressedThisFrame(GamepadButton::A));

    // Nothing is released first, so no button-up or stick movement from the test clears the state;
    // the removal itself has to.
    pad.Unplug();  // while steering and holding A
    RunFrames(1);
    EXPECT_FALSE(Gamepad::Attached());
    EXPECT_EQ(Gamepad::Steering(), 0);
    EXPECT_FALSE(Gamepad::Held(GamepadButton::A));

    PlugIn();
    pad.SetLeftStickX(0.8f);
    RunFrames(1);
    EXPECT_TRUE(Gamepad::Attached());
    EXPECT_EQ(Gamepad::Steering(), 1);
}

TEST_F(WindowGamepadTest, BIsTheBackSignalAndALostFocusLetsGoOfThePadUntilItsButtonsArePressedAgain) {
    PlugIn();
    pad.Hold(SDL_CONTROLLER_BUTTON_B, true);
    RunFrames(1);
    EXPECT_TRUE(KeyboardInput::BackPressedThisFrame());
    RunFrames(1);
    EXPECT_FALSE(KeyboardInput::BackPressedThisFrame()) << "held on, B is one back signal";
    // No frame runs between this and the next presses, so the release of B and the press of A
    // arrive together.
    pad.Hold(SDL_CONTROLLER_BUTTON_B, false);

    pad.Hold(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetLeftStickX(-1.0f);
    RunFrames(1);
    PushFocus(false);
    RunFrames(1);
    EXPECT_TRUE(window->Paused());
    EXPECT_TRUE(Gamepad::Attached());
    EXPECT_FALSE(Gamepad::Held(GamepadButton::A));
    EXPECT_EQ(Gamepad::Steering(), 0);

    PushFocus(true);
    RunFrames(1);
    EXPECT_FALSE(window->Paused());
    // The stick is read by where it is now, so it counts again on return. A button needs a new
    // press, or one held through the pause would act in the game by itself.
    EXPECT_EQ(Gamepad::Steering(), -1) << "the stick steers again at once";
    EXPECT_FALSE(Gamepad::Held(GamepadButton::A)) << "A was held across the pause";
    EXPECT_FALSE(Gamepad::PressedThisFrame(GamepadButton::A));
    pad.Hold(SDL_CONTROLLER_BUTTON_A, false);
    // The release needs a frame of its own before A is pressed again, so that the second press is
    // seen as a new one.
    RunFrames(1);
    pad.Hold(SDL_CONTROLLER_BUTTON_A, true);
    RunFrames(1);
    EXPECT_TRUE(Gamepad::PressedThisFrame(GamepadButton::A));
}

TEST_F(WindowGamepadTest, AVibrationRumblesBothMotorsOfAnOpenPadAndNothingWithoutOne) {
    Vibrate(300);  // no pad: nothing to reach, nothing fails
    PlugIn();
    Vibrate(300);
    // Exactly one rumble also shows that the call made with no pad was dropped and not saved up
    // for the next one. The ASSERT guards the front() below against an empty list.
    ASSERT_EQ(pad.StartedRumbles(), 1);
    EXPECT_EQ(pad.Rumbles().front(), (std::pair<Uint16, Uint16>{0xC000, 0xFFFF}));
}

}  // namespace
}  // namespace engine::testing
