// The gamepads as a frame reads them: presses counted once, in the frame of the feed that saw
// them; the steering rule of the d-pad and the stick; and nothing at all without a pad.

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Gamepad.h"
#include "engine/core/HeadlessDriver.h"

namespace engine {
namespace {

GamepadSnapshot OnePad() {
    GamepadSnapshot pads;
    pads.attached = 1;
    return pads;
}

TEST(Gamepad, APressCountsInOneFrameOnlyAndHoldingOnIsNotAnotherPress) {
    Engine engine;
    HeadlessDriver driver(engine);
    GamepadSnapshot pads = OnePad();
    driver.SetGamepads(pads);
    driver.RunFrames(1);
    EXPECT_TRUE(Gamepad::Attached());
    EXPECT_FALSE(Gamepad::PressedThisFrame(GamepadButton::A));

    pads.Hold(GamepadButton::A);
    driver.SetGamepads(pads);
    driver.RunFrames(1);
    EXPECT_TRUE(Gamepad::PressedThisFrame(GamepadButton::A));
    EXPECT_FALSE(Gamepad::PressedThisFrame(GamepadButton::B));
    driver.RunFrames(1);
    EXPECT_TRUE(Gamepad::Held(GamepadButton::A));
    EXPECT_FALSE(Gamepad::PressedThisFrame(GamepadButton::A));

}

TEST(Gamepad, APressIsNotReadAgainInAFrameNobodyFed) {
    Engine engine;
    GamepadSnapshot pads = OnePad();
    engine.RunFrame(1.0 / 60.0);
    Gamepad::Feed(engine, pads);
    engine.RunFrame(1.0 / 60.0);
    pads.Hold(GamepadButton::B);
    Gamepad::Feed(engine, pads);
    EXPECT_TRUE(Gamepad::PressedThisFrame(GamepadButton::B));
    engine.RunFrame(1.0 / 60.0);  // a back end that stopped feeding
    EXPECT_TRUE(Gamepad::Held(GamepadButton::B));
    EXPECT_FALSE(Gamepad::PressedThisFrame(GamepadButton::B));
}

TEST(Gamepad, AButtonHeldWhileThePadIsPluggedInIsNoPressAndNoPadMeansNothingHeld) {
    Engine engine;
    HeadlessDriver driver(engine);
    GamepadSnapshot pads = OnePad();
    pads.Hold(GamepadButton::A);
    pads.leftStickX = -1.0f;
    driver.SetGamepads(pads);
    driver.RunFrames(1);
    EXPECT_TRUE(Gamepad::Held(GamepadButton::A));
    EXPECT_FALSE(Gamepad::PressedThisFrame(GamepadButton::A));
    EXPECT_EQ(Gamepad::Steering(), -1);

    pads.attached = 0;  // unplugged: whatever the back end still reports counts for nothing
    driver.SetGamepads(pads);
    driver.RunFrames(1);
    EXPECT_FALSE(Gamepad::Attached());
    EXPECT_FALSE(Gamepad::Held(GamepadButton::A));
    EXPECT_EQ(Gamepad::Steering(), 0);

    Engine fresh;  // never fed
    EXPECT_FALSE(Gamepad::Attached());
    EXPECT_EQ(Gamepad::Steering(), 0);
}

TEST(Gamepad, TheDpadSteersWhileOneSideIsHeldElseTheStickPastItsDeadZone) {
    struct Case {
        bool left, right;
        float stickX;
        int steering;
    };
    const float dead = Gamepad::kStickDeadZone;
    const Case cases[] = {
        {false, false, 0.0f, 0},
        {true, false, 0.0f, -1},
        {false, true, -1.0f, 1},  // the d-pad wins over the stick
        {true, true, 0.9f, 1},    // both sides of the d-pad cancel: the stick decides
        {false, false, dead, 0},
        {false, false, -dead - 0.01f, -1},
        {false, false, dead + 0.01f, 1},
        {false, false, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    Engine engine;
    HeadlessDriver driver(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right << " stick " << c.stickX);
        GamepadSnapshot pads = OnePad();
        if (c.left) pads.Hold(GamepadButton::DpadLeft);
        if (c.right) pads.Hold(GamepadButton::DpadRight);
        pads.leftStickX = c.stickX;
        driver.SetGamepads(pads);
        driver.RunFrames(1);
        EXPECT_EQ(Gamepad::Steering(), c.steering);
    }
}

}  // namespace
}  // namespace engine
