// End to end: the real game in a real window (SDL's offscreen driver with Mesa's software GL,
// or the X server SDL_VIDEODRIVER names), pressed through synthesised SDL mouse events, and
// judged by the PNG it writes: the road, the player's car and the HUD where the layout and the
// camera put them, and the Character and Upgrade screens reached from the title menu.
//
// SWERVE_TEST_SCREENSHOT_DIR keeps the screenshots there (to look at them); by default they go
// to the test's temporary folder.

#include <gtest/gtest.h>
#include <png.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/GameStartup.h"
#include "content/GameplayLayout.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlWindowSurface.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "tests/apps/swerve/WindowedGameSupport.h"
#include "tests/support/SdlTestEvents.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Rgb = std::array<int, 3>;

// A PNG read back: rows top first, as in the file.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    static Picture Load(const std::filesystem::path& file) {
        Picture picture;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return picture;
        image.format = PNG_FORMAT_RGB;
        picture.rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) return {};
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        return picture;
    }
    // Screen pixels, origin bottom-left as the engine counts them; clamped to the picture.
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // The mean colour of a square patch around a screen point.
    Rgb MeanAround(Vector2 point, int radius = 3) const {
        long sum[3] = {0, 0, 0};
        long count = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const Rgb p = At(static_cast<int>(point.x) + dx, static_cast<int>(point.y) + dy);
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
                ++count;
            }
        }
        return {static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count), static_cast<int>(sum[2] / count)};
    }
    // Pixels inside `rect` (screen pixels) that differ from its corner's colour by more than
    // `tolerance` in some channel: ink on a plain background.
    int InkPixelsIn(const engine::UiRect& rect, int tolerance = 50) const {
        const int x0 = std::max(0, static_cast<int>(rect.min.x));
        const int y0 = std::max(0, static_cast<int>(rect.min.y));
        const int x1 = std::min(width - 1, static_cast<int>(rect.Max().x));
        const int y1 = std::min(height - 1, static_cast<int>(rect.Max().y));
        const Rgb background = At(x0, y0);
        int ink = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Rgb p = At(x, y);
                for (int c = 0; c < 3; ++c) {
                    if (std::abs(p[c] - background[c]) > tolerance) {
                        ++ink;
                        break;
                    }
                }
            }
        }
        return ink;
    }
};

int Difference(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

std::string Describe(const Rgb& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

template <class T>
T* FindActive(const std::function<bool(T&)>& wanted) {
    engine::Engine& engine = engine::Engine::Current();
    std::vector<T*> found;
    for (engine::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) scene->GetRoot(i).GetComponentsInChildren(found, false);
    }
    for (T* item : found) {
        if (wanted(*item)) return item;
    }
    return nullptr;
}

engine::Button* FindButton(const std::string& name) {
    return FindActive<engine::Button>([&](engine::Button& b) { return b.Owner().Name() == name && b.IsInteractable(); });
}

class GameOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Its leaderboard is one nobody serves: the game must run with it unreachable.
        folder_ = windowedtest::MakeGameFolder("swerve-e2e");
        const char* keep = std::getenv("SWERVE_TEST_SCREENSHOT_DIR");
        shots_ = keep != nullptr && *keep != '\0' ? std::filesystem::path(keep) : folder_;
        std::filesystem::create_directories(shots_);
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(folder_);
    }

    void StartGame(const std::string& scene) {
        std::string error;
        game_ = windowedtest::StartGame(folder_, scene, &error);
        ASSERT_NE(game_, nullptr) << error;
        ASSERT_NE(game_->Window(), nullptr);
    }

    bool RunUntil(const std::function<bool()>& condition, int maxFrames) { return windowedtest::RunUntil(*game_, condition, maxFrames); }

    // A left click at a screen point (origin bottom-left), through SDL's event queue, as the
    // window receives it: down in one frame, up in the next.
    void ClickAt(Vector2 screenPixels) {
        const int x = static_cast<int>(screenPixels.x);
        const int y = game_->Window()->DrawableHeight() - 1 - static_cast<int>(screenPixels.y);
        for (bool down : {true, false}) {
            sdltest::PushMouseButton(SDL_GetWindowID(engine::SdlWindowHandle(*game_->Window())), down, x, y);
            game_->RunFrames(1);
        }
    }

    // Clicks the named button at its centre once it is on screen, on top there, and has stood
    // still for a few frames (menus slide in).
    void ClickButton(const std::string& name) {
        Vector2 centre{-1.0f};
        int stillFrames = 0;
        const bool found = RunUntil(
            [&] {
                engine::Button* button = FindButton(name);
                if (button == nullptr) return false;
                const Vector2 now = button->Owner().GetComponent<engine::RectTransform>()->RectInScreen().Center();
                stillFrames = now == centre ? stillFrames + 1 : 0;
                centre = now;
                return stillFrames >= 5 && engine::UiInput::HitAt(centre).control == button;
            },
            240);
        ASSERT_TRUE(found) << "no interactable '" << name << "' on top of the screen within 240 frames";
        ClickAt(centre);
    }

    Picture Capture(const std::string& fileName) {
        const std::filesystem::path file = shots_ / fileName;
        const std::string failure = game_->RunFramesAndCapture(1, file);
        EXPECT_EQ(failure, "");
        return Picture::Load(file);
    }

    std::filesystem::path folder_;
    std::filesystem::path shots_;
    std::unique_ptr<swerve::Game> game_;
};

TEST_F(GameOnScreenTest, PlayPressedByAClickThenAutoplayShowsRoadCarAndHudInTheScreenshot) {
    StartGame("Boot");
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance() != nullptr && GameManager::Instance()->GameState() == GameState::Prepare; },
                         600))
        << "the boot scene did not open the gameplay scene's title menu";
    if (engine::SceneObject::Find("PlayBtn") == nullptr) {
        GTEST_SKIP() << "the gameplay screen (its PlayBtn) has not landed in this tree yet";
    }
    ClickButton("PlayBtn");
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->GameState() == GameState::Playing; }, 30))
        << "the click on PlayBtn did not start the run";

    game_->EnableAutoplay();
    const double drivingStart = engine::Time::GameTime();
    ASSERT_TRUE(RunUntil([&] { return engine::Time::GameTime() - drivingStart >= 4.0; }, 4000));
    ASSERT_EQ(GameManager::Instance()->GameState(), GameState::Playing) << "the autoplay driver crashed within 4 s";

    const Picture shot = Capture("gameplay.png");
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    ASSERT_EQ(shot.width, game_->Window()->DrawableWidth());

    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto toScreen = [&](const Vector3& world) {
        const Vector3 viewport = camera->WorldToViewportPoint(world);
        return Vector2{viewport.x * static_cast<float>(shot.width), viewport.y * static_cast<float>(shot.height)};
    };
    auto onScreen = [&](Vector2 p) { return p.x >= 4 && p.y >= 4 && p.x < shot.width - 4 && p.y < shot.height - 4; };

    // The car: its body's middle is on screen and shows neither road nor sky.
    const PlayerController* player = PlayerController::Instance();
    ASSERT_NE(player, nullptr);
    const Vector3 carPosition = player->Owner().GetTransform().Position();
    const Vector2 carPixel = toScreen(carPosition + Vector3{0.0f, 0.5f, -1.9f});  // the body's rear, under the cabin
    ASSERT_TRUE(onScreen(carPixel)) << "the player's car is off screen at (" << carPixel.x << ", " << carPixel.y
                                    << "): the camera does not keep it in view";
    // The road just ahead of the car, and the ground well beside the road.
    const float roadHalfWidth = content::layout::kRoadWidth * 0.5f;
    const Vector2 roadPixel = toScreen(Vector3{carPosition.x * 0.5f, 0.0f, carPosition.z - 3.0f});
    const Vector2 groundPixel = toScreen(Vector3{roadHalfWidth + 3.0f, -0.1f, carPosition.z + 30.0f});
    ASSERT_TRUE(onScreen(roadPixel));
    ASSERT_TRUE(onScreen(groundPixel));
    const Rgb car = shot.MeanAround(carPixel, 2);
    const Rgb road = shot.MeanAround(roadPixel, 2);
    const Rgb ground = shot.MeanAround(groundPixel, 2);
    const Rgb skyTop = shot.At(shot.width / 2, shot.height - 2);
    EXPECT_GT(Difference(car, road), 30) << "car " << Describe(car) << " against road " << Describe(road);
    EXPECT_GT(Difference(road, ground), 15) << "road " << Describe(road) << " against ground " << Describe(ground);
    EXPECT_GT(Difference(road, skyTop), 30) << "road " << Describe(road) << " against sky " << Describe(skyTop);
    EXPECT_GT(Difference(car, skyTop), 30) << "car " << Describe(car) << " against sky " << Describe(skyTop);

    // The HUD: the score clock's label has ink in it.
    const engine::Text* score = FindActive<engine::Text>([](engine::Text& t) { return t.Owner().Name() == "ScoreTxt"; });
    ASSERT_NE(score, nullptr) << "no ScoreTxt on the HUD";
    const auto* scoreRect = score->Owner().GetComponent<engine::RectTransform>();
    ASSERT_NE(scoreRect, nullptr);
    EXPECT_GT(shot.InkPixelsIn(scoreRect->RectInScreen()), 100) << "the score clock '" << score->text << "' drew nothing";
}

TEST_F(GameOnScreenTest, CharacterAndUpgradeScreensOpenFromTheTitleMenuAndDrawTheirControls) {
    const struct {
        const char* scene;
        const char* button;
    } screens[] = {{"Character", "CharacterBtn"}, {"Upgrade", "UpgradeBtn"}};
    int shown = 0;
    std::string missing;
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.scene);
        StartGame("Gameplay");
        if (!game_->Engine().HasScene(screen.scene)) {
            missing += std::string(missing.empty() ? "" : ", ") + screen.scene;
            game_.reset();
            continue;
        }
        ClickButton(screen.button);
        ASSERT_TRUE(RunUntil([&] { return engine::SceneManager::ActiveSceneName() == screen.scene; }, 120))
            << "the click on " << screen.button << " did not open " << screen.scene;
        game_->RunFrames(30);  // let the screen's animations settle

        const Picture shot = Capture(std::string(screen.scene) + ".png");
        ASSERT_EQ(shot.width, 540);
        ASSERT_EQ(shot.height, 960);
        // Every active button on the screen has something drawn inside it: caption or icon.
        std::vector<engine::Button*> buttons;
        engine::Engine& engine = game_->Engine();
        for (std::size_t i = 0; i < engine.ActiveScene().RootCount(); ++i) {
            engine.ActiveScene().GetRoot(i).GetComponentsInChildren(buttons, false);
        }
        ASSERT_FALSE(buttons.empty()) << screen.scene << " shows no buttons";
        for (const engine::Button* button : buttons) {
            const auto* rect = button->Owner().GetComponent<engine::RectTransform>();
            if (rect == nullptr) continue;
            const engine::UiRect onScreen = rect->RectInScreen();
            if (onScreen.Max().x < 0 || onScreen.Max().y < 0 || onScreen.min.x > shot.width || onScreen.min.y > shot.height) continue;
            EXPECT_GT(shot.InkPixelsIn(onScreen, 30), 20) << button->Owner().Name() << " is blank";
        }
        ++shown;
        game_.reset();
    }
    if (!missing.empty()) {
        GTEST_SKIP() << "not registered yet: " << missing << " (checked " << shown << " screen(s)); the test covers them once they are";
    }
}

}  // namespace
