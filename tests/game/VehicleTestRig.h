#pragma once
// A small gameplay fixture for the vehicle and traffic tests: the registry with score keeper,
// wallet, sounds (named silent clips, recorded) and share service; the player's car built by the
// gameplay scene's own builder (content::MakePlayerCar), wearing a skin of the rig's so that its
// own colour and texture tell apart from the crash flash's white; a game controller with the
// effects' spawner and without a road; and the main camera where the gameplay scene places it
// (layout::kCameraBehindCar behind and kCameraHeight above the car). The constructor runs the
// first frame (the start steps); Play() starts the run.
//
// The screen is 1080 x 1920 pixels, so x = 540 is the exact middle.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "content/GameplayLayout.h"
#include "content/GameplayPlayerCar.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/player/TrailRemover.h"
#include "game/services/CoinManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/ShareManager.h"
#include "game/services/SoundManager.h"
#include "game/traffic/TrafficSpawner.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/game/GameTestSupport.h"

namespace vehicletest {

inline constexpr engine::Vector2 kLeftHalf{200.0f, 960.0f};
inline constexpr engine::Vector2 kMiddle{540.0f, 960.0f};
inline constexpr engine::Vector2 kRightHalf{900.0f, 960.0f};

// Counts how often the screen was read (the crash screenshot) and what the car looked like.
class RecordingFrameSource final : public engine::FramePixelsSource {
public:
    engine::RgbImage ReadFramePixels(int width, int height) override {
        engine::RgbImage image{width, height, {}};
        image.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
        readFrames.push_back(engine::Time::FrameCount());
        if (renderer != nullptr) colorsAtRead.push_back(renderer->DrawnMaterial()->GetColor());
        return image;
    }
    const engine::MeshRenderer* renderer = nullptr;
    std::vector<std::uint64_t> readFrames;
    std::vector<engine::Color> colorsAtRead;
};

class VehicleRig {
public:
    static constexpr engine::Color kCarColor{0.2f, 0.45f, 0.95f, 1.0f};
    static constexpr engine::Vector3 kCarStart{0.0f, 0.0f, content::layout::kPlayerStartZ};
    static constexpr engine::Vector3 kCameraStart{0.0f, content::layout::kCameraHeight,
                                                  content::layout::kPlayerStartZ - content::layout::kCameraBehindCar};

    // beforeStart runs once the objects exist, before the first frame's start steps.
    explicit VehicleRig(double frameSeconds = 1.0 / 60.0, const std::function<void(VehicleRig&)>& beforeStart = {})
        : driver(engine, frameSeconds) {
        engine::Random::InitState(gametest::kScenarioSeed);
        engine::SetCacheFolder(folder.Path());
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        audio = &engine::AudioSubsystem::AddRecording(engine);
        BuildServices();
        BuildPlayerCar();
        BuildGameController();
        BuildCamera();
        frames.renderer = carRenderer;
        if (beforeStart) beforeStart(*this);
        driver.RunFrames(1);  // start steps: the car first, then the controller
    }
    ~VehicleRig() { engine::SetCacheFolder({}); }

    void Play() { game->PlayingGame(); }
    float Yaw() const {
        const float yaw = player->GetTransform().EulerAngles().y;
        return yaw > 180.0f ? yaw - 360.0f : yaw;
    }
    engine::Vector3 CarPosition() const { return player->GetTransform().Position(); }
    int OneShots(const char* clipName) const { return static_cast<int>(audio->OneShotScales(clipName).size()); }
    VantryGames::ScoreManager& Score() { return *VantryGames::ServicesManager::Instance()->ScoreManager(); }
    void SetScore(int score) { Score().AddScore(score - Score().Score()); }

    // A trigger box tagged `tag` around `position`, as the road's walls are.
    engine::SceneObject& AddTriggerBox(const char* tag, const engine::Vector3& position, const engine::Vector3& size) {
        engine::SceneObject& box = engine::SceneObject::Create(tag);
        box.SetTag(tag);
        box.GetTransform().SetPosition(position);
        box.AddComponent<engine::BoxCollider>(size).SetTrigger(true);
        return box;
    }

    engine::testing::TemporaryFolder folder;
    engine::LogCapture logs;  // the game's log lines stay out of the output
    RecordingFrameSource frames;
    engine::ScopedFramePixelsSource framesInstalled{frames};
    engine::Engine engine;
    engine::HeadlessDriver driver;
    engine::RecordingAudioBackend* audio = nullptr;

    PlayerController* player = nullptr;
    GameManager* game = nullptr;
    TrafficSpawner* traffic = nullptr;  // the effects' pools; the rig has no road
    engine::MeshRenderer* carRenderer = nullptr;
    engine::Rigidbody* carBody = nullptr;
    engine::MeshCollider* carCollider = nullptr;
    engine::SceneObject* star = nullptr;
    engine::SceneObject* aura = nullptr;
    engine::SceneObject* burning = nullptr;
    engine::SceneObject* leftAnchor = nullptr;
    engine::SceneObject* rightAnchor = nullptr;
    std::shared_ptr<engine::Texture> carTexture = std::make_shared<engine::Texture>("CarSkin", 4, 4);
    std::shared_ptr<engine::Mesh> carMesh;  // the model the builder gave the car

private:
    void BuildServices() {
        engine::SceneObject& registry = engine::SceneObject::Create("Services");
        auto& services = registry.AddComponent<VantryGames::ServicesManager>();
        services.scoreManager = registry.AddComponent<VantryGames::ScoreManager>();
        services.coinManager = registry.AddComponent<VantryGames::CoinManager>();
        services.shareManager = registry.AddComponent<VantryGames::ShareManager>();
        registry.AddComponent<engine::AudioSource>();
        auto& sounds = registry.AddComponent<VantryGames::SoundManager>();
        for (auto [slot, name] : {std::pair{&sounds.coin, "coin"}, {&sounds.healing, "healing"}, {&sounds.hitCar, "hitCar"}}) {
            slot->clip = engine::AudioClip::Silence(name, 0.5);
        }
        services.soundManager = sounds;
    }

    void BuildPlayerCar() {
        engine::SceneObject& car = content::MakePlayerCar();
        carRenderer = car.GetComponent<engine::MeshRenderer>();
        carMesh = carRenderer->SharedMesh();
        auto skin = std::make_shared<engine::Material>("CarSkin", kCarColor);
        skin->SetMainTexture(carTexture);
        carRenderer->SetSharedMaterial(skin);
        carBody = car.GetComponent<engine::Rigidbody>();
        carCollider = car.GetComponent<engine::MeshCollider>();
        player = car.GetComponent<PlayerController>();
        leftAnchor = player->leftTrailTrans.Get();
        rightAnchor = player->rightTrailTrans.Get();
        star = player->starEffect.Get();
        aura = player->auraEffect.Get();
        burning = player->carBurningEffect.Get();
    }

    void BuildGameController() {
        engine::SceneObject& hub = engine::SceneObject::Create("GameManager");
        game = &hub.AddComponent<GameManager>();
        traffic = &hub.AddComponent<TrafficSpawner>();
        game->traffic = *traffic;
        engine::SceneObject& fire = engine::SceneObject::CreateTemplate("Fire");
        traffic->carBurningParticlePrefab = fire.AddComponent<engine::ParticleSystem>();
        engine::SceneObject& burst = engine::SceneObject::CreateTemplate("MoneyBurst");
        traffic->moneyExplodeParticlePrefab = burst.AddComponent<engine::ParticleSystem>();
    }

    void BuildCamera() {
        engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
        camera.SetTag(engine::Camera::kMainCameraTag);
        camera.GetTransform().SetPosition(kCameraStart);
        camera.GetTransform().SetEulerAngles({content::layout::kCameraPitchDegrees, 0.0f, 0.0f});
        camera.AddComponent<engine::Camera>();
    }
};

// The rig as a gtest fixture at 60 frames per second.
class VehicleScenario : public ::testing::Test, public VehicleRig {};

}  // namespace vehicletest
