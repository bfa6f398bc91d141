// On screen (SDL's offscreen driver with Mesa's software GL, 540 x 960): in the frames after each
// segment change the recycler makes, the bottom fifth of the window shows road, not the ground
// or the sky where a retired segment was. The car drives at the top speed, where the follow
// camera trails furthest, through traffic (so that the run lasts) that soon stops coming (so
// that no car stands between the camera and the road).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/GameStartup.h"
#include "content/GameplayLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/flow/GameManager.h"
#include "game/traffic/TrafficSpawner.h"
#include "game/player/PlayerController.h"
#include "game/world/ObjectReseter.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Rgb = std::array<int, 3>;

constexpr int kSegmentChanges = 60;
constexpr int kFramesSampledAfterAChange = 6;  // the gap used to last a few frames
constexpr int kColourTolerance = 40;           // per channel, 0..255: the road's shading across the band

// Keeps the frame just drawn, before it is presented, while armed (added after the renderer).
class ArmedFrameGrabber : public engine::EngineSubsystem {
public:
    explicit ArmedFrameGrabber(engine::GlRenderer& renderer) : renderer_(renderer) {}
    void Render() override {
        if (armed) rgba = renderer_.ReadPixelsRgba(width, height);
    }
    Rgb At(int x, int y) const {  // origin bottom-left, clamped to the frame
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Rgb MeanAround(Vector2 point, int radius = 3) const {
        std::array<long, 3> sum{};
        long count = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const Rgb p = At(static_cast<int>(point.x) + dx, static_cast<int>(point.y) + dy);
                for (std::size_t c = 0; c < 3; ++c) sum[c] += p[c];
                ++count;
            }
        }
        return {static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count), static_cast<int>(sum[2] / count)};
    }

    bool armed = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

private:
    engine::GlRenderer& renderer_;
};

int Difference(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

class RoadOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        folder_ = std::filesystem::temp_directory_path() / ("swerve-road-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // A leaderboard nobody serves: the game must run with it unreachable.
        std::ofstream(folder_ / "leaderboard.json")
            << R"({"baseUrl": "http://127.0.0.1:9/lb/", "probeUrl": "http://127.0.0.1:9/health",)"
            << R"( "privateCode": "private_code_for_tests", "publicCode": "0123456789abcdef01234567"})";
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::unique_ptr<swerve::Game> game_;
};

TEST_F(RoadOnScreenTest, TheBottomFifthShowsRoadInTheFramesAfterEverySegmentChange) {
    swerve::GameOptions options;
    options.dataFolder = folder_ / "data";
    options.cacheFolder = folder_ / "cache";
    options.leaderboardConfig = folder_ / "leaderboard.json";
    options.sceneName = "Gameplay";
    options.autoplay = true;
    options.vsync = false;
    options.limitFrameRate = false;
    std::string error;
    game_ = swerve::Game::Start(options, &error);
    ASSERT_NE(game_, nullptr) << error;
    ASSERT_NE(game_->Renderer(), nullptr);
    auto& grabber = game_->Engine().AddSubsystem(std::make_unique<ArmedFrameGrabber>(*game_->Renderer()));

    for (int i = 0; i < 600 && (GameManager::Instance() == nullptr || GameManager::Instance()->GameState() != GameState::Playing); ++i) {
        game_->RunFrames(1);
    }
    ASSERT_EQ(GameManager::Instance()->GameState(), GameState::Playing) << "autoplay did not start the run";
    PlayerController& player = *PlayerController::Instance();
    player.minMovingSpeed = player.maxMovingSpeed;
    player.speedIncreasingAmount = 0.0f;
    player.GetComponent<engine::MeshCollider>()->SetEnabled(false);
    // An empty road from the next segments on: nothing stands between the camera and the road.
    auto& traffic = dynamic_cast<TrafficSpawner&>(*GameManager::Instance()->traffic.Get());
    traffic.minCarOnOnePath = 0;
    traffic.maxCarOnOnePath = 0;
    traffic.coinFrequency = 0.0f;
    traffic.healthFrequency = 0.0f;
    const engine::SceneObject* recyclerObject = engine::SceneObject::Find("ObjectReseter");
    ASSERT_NE(recyclerObject, nullptr);
    const ObjectReseter* recycler = recyclerObject->GetComponent<ObjectReseter>();
    ASSERT_NE(recycler, nullptr);
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);

    int segmentChanges = 0;
    int sampledFrames = 0;
    int framesWithoutRoad = 0;
    int samplesLeft = 0;
    const engine::SceneObject* lastRetired = recycler->CurrentObject();
    for (int frame = 0; segmentChanges < kSegmentChanges && frame < 60 * 120; ++frame) {
        grabber.armed = samplesLeft > 0;
        game_->RunFrames(1);
        if (grabber.armed) {
            --samplesLeft;
            ++sampledFrames;
            auto toScreen = [&](const Vector3& world) {
                const Vector3 viewport = camera->WorldToViewportPoint(world);
                return Vector2{viewport.x * static_cast<float>(grabber.width), viewport.y * static_cast<float>(grabber.height)};
            };
            // This frame's own road colour, just behind the car (lit and shaded as the road
            // in the bottom rows is). A road pixel is that colour, a darker skid mark on it or a
            // lane mark; where the road is missing the frame shows the ground or the sky.
            const Vector3 car = player.GetTransform().Position();
            const Rgb road = grabber.MeanAround(toScreen(Vector3{car.x * 0.5f, 0.0f, car.z - 3.0f}));
            int notRoad = 0;
            int samples = 0;
            for (int y = 0; y < grabber.height / 5; y += 4) {
                for (int x = grabber.width / 4; x < grabber.width * 3 / 4; x += 4) {
                    const Rgb p = grabber.At(x, y);
                    const bool skidMark = p[0] <= road[0] && p[1] <= road[1] && p[2] <= road[2];
                    notRoad += Difference(p, road) > kColourTolerance && !skidMark ? 1 : 0;
                    ++samples;
                }
            }
            // Lane marks take a few percent of the band; a missing segment takes all of it.
            if (notRoad * 4 > samples) {
                if (framesWithoutRoad == 0) {
                    ADD_FAILURE() << "no road in " << notRoad << " of " << samples
                                  << " samples of the bottom fifth, " << frame << " frames into the run";
                }
                ++framesWithoutRoad;
            }
        }
        const engine::SceneObject* retired = recycler->CurrentObject();
        if (retired != lastRetired && retired != nullptr && retired->CompareTag("Finish")) {
            ++segmentChanges;
            samplesLeft = kFramesSampledAfterAChange;
        }
        lastRetired = retired;
    }
    EXPECT_EQ(segmentChanges, kSegmentChanges);
    EXPECT_GE(sampledFrames, (kSegmentChanges - 1) * kFramesSampledAfterAChange);
    EXPECT_EQ(framesWithoutRoad, 0) << "of " << sampledFrames << " frames sampled";
    EXPECT_EQ(GameManager::Instance()->GameState(), GameState::Playing);
}

}  // namespace
