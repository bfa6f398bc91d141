// The back signal and typed text as the game and the UI read them, fed as a window would.

#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/platform/KeyboardInput.h"

namespace engine {
namespace {

class KeyboardInputTest : public ::testing::Test {
protected:
    Engine engine;
    HeadlessDriver driver{engine};
    KeyboardInput& keyboard = engine.AddSubsystem(std::make_unique<KeyboardInput>());
};

TEST_F(KeyboardInputTest, InputFedBetweenFramesBelongsToTheNextFrameOnly) {
    keyboard.PressBack();
    EXPECT_FALSE(KeyboardInput::BackPressedThisFrame());
    driver.RunFrames(1);
    EXPECT_TRUE(KeyboardInput::BackPressedThisFrame());
    driver.RunFrames(1);
    EXPECT_FALSE(KeyboardInput::BackPressedThisFrame());
}

TEST_F(KeyboardInputTest, TextIsCollectedOnlyWhileTextInputIsActive) {
    keyboard.TypeText("lost");
    KeyboardInput::StartTextInput();
    keyboard.TypeText("Ann");
    keyboard.PressBackspace();
    keyboard.PressSubmit();
    driver.RunFrames(1);
    EXPECT_EQ(KeyboardInput::TextThisFrame(), "Ann");
    EXPECT_EQ(KeyboardInput::BackspacesThisFrame(), 1);
    EXPECT_TRUE(KeyboardInput::SubmitPressedThisFrame());

    // Typed into a field that then loses focus: dropped, not handed to the next field.
    keyboard.TypeText("Bob");
    KeyboardInput::StopTextInput();
    KeyboardInput::StartTextInput();
    driver.RunFrames(1);
    EXPECT_EQ(KeyboardInput::TextThisFrame(), "");
}

TEST_F(KeyboardInputTest, WithoutTheSubsystemEverythingReadsAsNothing) {
    Engine other;
    EXPECT_FALSE(KeyboardInput::BackPressedThisFrame());
    EXPECT_EQ(KeyboardInput::TextThisFrame(), "");
    KeyboardInput::StartTextInput();
    EXPECT_FALSE(KeyboardInput::TextInputActive());
}

}  // namespace
}  // namespace engine
