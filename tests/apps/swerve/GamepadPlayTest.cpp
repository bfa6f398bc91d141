// End to end with a gamepad: the real game in a real window (SDL's offscreen driver) and a pad
// SDL makes itself (tests/support/VirtualGamepad.h), driven as a player holds it: the focus ring
// on PLAY, A to play, the stick and the d-pad to steer, the pad unplugged and plugged back in
// mid-run, the crash's rumble, A on RESTART, and the d-pad walking the title menu to SETTINGS
// and the vibration switch, B closing it.

#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/GameStartup.h"
#include "tests/apps/swerve/WindowedGameSupport.h"
#include "engine/core/Gamepad.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/VibrationSwitch.h"
#include "tests/support/VirtualGamepad.h"

namespace {

using engine::Vector2;
using Rgb = std::array<int, 3>;

// The colour of a screen point (origin bottom-left) of a PNG the game wrote.
Rgb PixelOf(const std::filesystem::path& file, Vector2 point) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return {-1, -1, -1};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {-1, -1, -1};
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    const int x = std::clamp(static_cast<int>(point.x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(point.y), 0, height - 1);
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

class GamepadPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = windowedtest::MakeGameFolder("swerve-pad");
        std::string error;
        game_ = windowedtest::StartGame(folder_, "Gameplay", &error);
        ASSERT_NE(game_, nullptr) << error;
        ASSERT_TRUE(pad_.PlugIn()) << "SDL could not make a virtual pad: " << SDL_GetError();
    }
    void TearDown() override {
        pad_.Unplug();
        game_.reset();
        std::filesystem::remove_all(folder_);
    }

    bool RunUntil(const std::function<bool()>& condition, int maxFrames) {
        return windowedtest::RunUntil(*game_, condition, maxFrames);
    }

    static std::string Focused() {
        const engine::Button* button = engine::UiInput::Current()->GamepadFocusedButton();
        return button != nullptr ? button->Owner().Name() : "none";
    }
    static Vector2 CentreOf(const std::string& name) {
        const engine::SceneObject* object = engine::SceneObject::Find(name);
        return object != nullptr ? object->GetComponent<engine::RectTransform>()->RectInScreen().Center() : Vector2{-1.0f};
    }

    // Down for one frame, up for the next, as a thumb presses it.
    void Press(SDL_GameControllerButton button) {
        pad_.Hold(button, true);
        game_->RunFrames(1);
        pad_.Hold(button, false);
        game_->RunFrames(1);
    }

    // Presses the d-pad towards the named button until the focus is on it.
    void WalkFocusTo(const std::string& name) {
        for (int step = 0; step < 12 && Focused() != name; ++step) {
            const Vector2 from = CentreOf(Focused());
            const Vector2 to = CentreOf(name);
            const Vector2 offset = to - from;
            const bool across = std::abs(offset.x) > std::abs(offset.y);
            Press(across ? (offset.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                         : (offset.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        }
        ASSERT_EQ(Focused(), name) << "the d-pad did not reach " << name;
    }

    static float Yaw() {
        const float yaw = PlayerController::Instance()->GetTransform().EulerAngles().y;
        return yaw > 180.0f ? yaw - 360.0f : yaw;
    }
    static GameState State() { return GameManager::Instance()->GameState(); }

    std::filesystem::path folder_;
    std::unique_ptr<swerve::Game> game_;
    VirtualGamepad pad_;
};

TEST_F(GamepadPlayTest, APadPlaysARunSteersThroughAnUnplugAndRestartsAfterTheCrashWithARumble) {
    ASSERT_TRUE(RunUntil([] { return Focused() == "PlayBtn"; }, 240)) << "the focus did not come to PLAY; on " << Focused();

    // The ring shows just outside the button, white over the menu's shade: 6 canvas units out
    // and 8 wide, at the canvas's scale of a half in this window.
    const engine::UiRect play = engine::SceneObject::Find("PlayBtn")->GetComponent<engine::RectTransform>()->RectInScreen();
    const std::filesystem::path shot = folder_ / "focus.png";
    ASSERT_EQ(game_->RunFramesAndCapture(30, shot), "");  // once the menu's groups have slid into place
    ASSERT_EQ(Focused(), "PlayBtn");
    for (const Vector2 point : {Vector2{play.min.x - 5.0f, play.Center().y}, Vector2{play.Center().x, play.Max().y + 5.0f}}) {
        const Rgb pixel = PixelOf(shot, point);
        EXPECT_TRUE(pixel[0] > 220 && pixel[1] > 220 && pixel[2] > 220)
            << "no ring at (" << point.x << ", " << point.y << "): " << pixel[0] << ", " << pixel[1] << ", " << pixel[2];
    }
    const Rgb beside = PixelOf(shot, {play.min.x - 20.0f, play.Center().y});
    EXPECT_LT(beside[0] + beside[1] + beside[2], 3 * 200) << "the ring is a thin frame, not a bright area";

    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil([] { return State() == GameState::Playing; }, 10)) << "A on PLAY did not start the run";
    EXPECT_EQ(Focused(), "none") << "nothing to press during a run";
    RunUntil([] { return false; }, 30);  // up to speed

    pad_.SetLeftStickX(-1.0f);
    ASSERT_TRUE(RunUntil([] { return Yaw() < -8.0f; }, 120)) << "the stick did not steer left";
    ASSERT_NE(PlayerController::Instance()->LeftTrail(), nullptr);

    pad_.Unplug();  // mid-turn, the stick still pushed
    game_->RunFrames(2);
    EXPECT_FALSE(engine::Gamepad::Attached());
    EXPECT_EQ(PlayerController::Instance()->LeftTrail(), nullptr) << "unplugged, the pad lets go";
    const float yawUnplugged = Yaw();
    game_->RunFrames(20);
    EXPECT_EQ(Yaw(), yawUnplugged);
    ASSERT_EQ(State(), GameState::Playing);

    ASSERT_TRUE(pad_.PlugIn());
    pad_.Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    ASSERT_TRUE(RunUntil([&] { return Yaw() > yawUnplugged + 8.0f; }, 120)) << "plugged back in, the d-pad did not steer";
    pad_.Hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);

    ASSERT_TRUE(engine::PlayerStore().GetInt(VantryGames::kVibrationPrefKey, 1) != 0);
    PlayerController::Instance()->TakeDamage(1000.0f);
    game_->RunFrames(1);
    EXPECT_EQ(pad_.StartedRumbles(), 1) << "the crash rumbles the pad";
    ASSERT_TRUE(RunUntil([] { return Focused() == "RestartBtn"; }, 240)) << "the game-over panel's RESTART got no focus";
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance() != nullptr && State() == GameState::Playing; }, 120))
        << "A on RESTART did not start a new run";
}

TEST_F(GamepadPlayTest, TheDpadWalksTheTitleMenuToTheVibrationSwitchAndBClosesTheSettings) {
    ASSERT_TRUE(RunUntil([] { return Focused() == "PlayBtn"; }, 240));
    game_->RunFrames(30);  // the service buttons have slid in
    WalkFocusTo("SettingBtn");
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil([] { return engine::UiInput::HitAt(CentreOf("VibrationOnBtn")).control != nullptr; }, 60))
        << "A on SETTINGS did not bring the switches in";
    game_->RunFrames(20);
    EXPECT_NE(Focused(), "SettingBtn") << "the focus left with the button that slid away";

    WalkFocusTo("VibrationOnBtn");
    Press(SDL_CONTROLLER_BUTTON_A);
    game_->RunFrames(1);
    EXPECT_FALSE(VantryGames::IsVibrationOn());
    EXPECT_EQ(Focused(), "VibrationOffBtn") << "the switch's other face, in the same place";
    EXPECT_EQ(engine::PlayerStore().GetInt(VantryGames::kVibrationPrefKey, -1), VantryGames::kVibrationOff);

    Press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(RunUntil([] { return engine::UiInput::HitAt(CentreOf("SettingBtn")).control != nullptr; }, 60))
        << "B did not close the settings";
    EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Prepare) << "still on the title menu";

    // With the switch off, a crash does not rumble.
    WalkFocusTo("PlayBtn");
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil([] { return State() == GameState::Playing; }, 10));
    game_->RunFrames(10);
    PlayerController::Instance()->TakeDamage(1000.0f);
    game_->RunFrames(5);
    EXPECT_EQ(pad_.StartedRumbles(), 0);
}

}  // namespace
