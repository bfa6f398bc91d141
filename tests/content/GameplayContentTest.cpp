// The gameplay scene's content as a player meets it: every template the scene names has a
// model, every sound slot a clip of a plausible length, and the models are whole (normals and
// colours for every vertex, cars standing clear of the road, the road filling its footprint).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/GameplayLayout.h"
#include "content/art/CarModels.h"
#include "content/art/EnvironmentLook.h"
#include "content/assets/AssetOverrides.h"
#include "content/assets/GameAssets.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "game/player/CameraController.h"
#include "game/services/CharacterManager.h"
#include "game/services/SoundManager.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::SceneObject;

// Every renderer in a template's tree that draws: a non-empty mesh with a real extent.
void ExpectDrawn(const SceneObject* object, const std::string& what) {
    ASSERT_NE(object, nullptr) << what << " is missing";
    std::vector<engine::MeshRenderer*> renderers;
    std::vector<const SceneObject*> pending{object};
    while (!pending.empty()) {
        const SceneObject* next = pending.back();
        pending.pop_back();
        next->GetComponents(renderers);
        for (std::size_t i = 0; i < next->GetTransform().ChildCount(); ++i) pending.push_back(&next->GetTransform().GetChild(i).Owner());
    }
    bool drawn = false;
    for (const engine::MeshRenderer* renderer : renderers) {
        if (!renderer->Enabled()) continue;
        const auto& mesh = renderer->SharedMesh();
        ASSERT_NE(mesh, nullptr) << what << ": a renderer without a mesh";
        EXPECT_GT(mesh->TriangleCount(), 0u) << what << ": " << mesh->Name();
        const engine::Vector3 size = mesh->LocalBounds().Size();
        EXPECT_GT(size.x * size.y * size.z, 0.0f) << what << ": " << mesh->Name() << " has flat bounds";
        drawn = true;
    }
    EXPECT_TRUE(drawn) << what << " draws nothing";
}

class GameplayContentTest : public gametest::GameScenario {
protected:
    GameplayContentTest() { content::assets::SetAssetsFolder(folder.File("no-assets-here")); }
    ~GameplayContentTest() override { content::assets::SetAssetsFolder({}); }
};

TEST_F(GameplayContentTest, EveryTemplateTheSceneNamesHasAModelWithBounds) {
    Open();
    RoadBuilder& road = Road();
    TrafficSpawner& traffic = Traffic();
    ExpectDrawn(road.pathPrefab.Get(), "road segment");
    ExpectDrawn(road.firstPath.Get(), "first segment");
    ExpectDrawn(road.leftLampPrefab.Get(), "left lamp");
    ExpectDrawn(road.rightLampPrefab.Get(), "right lamp");
    ExpectDrawn(traffic.moneyPackPrefab.Get(), "money pack");
    ExpectDrawn(traffic.healthPackPrefab.Get(), "health pack");
    ASSERT_GE(traffic.carPrefabs.size(), 3u);
    std::vector<std::string> trafficModels;
    for (const auto& car : traffic.carPrefabs) {
        ExpectDrawn(car.Get(), "traffic car " + car->Name());
        trafficModels.push_back(car->GetComponent<engine::MeshRenderer>()->SharedMesh()->Name());
    }
    EXPECT_NE(trafficModels[0], trafficModels[1]);
    EXPECT_NE(trafficModels[1], trafficModels[2]);
    ASSERT_EQ(road.listEnvironmentPrefab.size(), static_cast<std::size_t>(content::layout::kEnvironmentCount));
    for (const EnvironmentData& environment : road.listEnvironmentPrefab) {
        EXPECT_GE(environment.listLeftGround.size(), 2u);
        EXPECT_GE(environment.listRightGround.size(), 2u);
        for (const auto& piece : environment.listLeftGround) ExpectDrawn(piece.Get(), "ground " + piece->Name());
        for (const auto& piece : environment.listRightGround) ExpectDrawn(piece.Get(), "ground " + piece->Name());
    }
    ExpectDrawn(&Player().Owner(), "player's car");
    const auto* roster = VantryGames::ServicesManager::Instance()->CharacterManager();
    ASSERT_NE(roster, nullptr);
    ASSERT_GE(roster->characters.size(), 5u);
    for (const auto& character : roster->characters) ExpectDrawn(character.Get(), "character " + character->Name());
}

TEST_F(GameplayContentTest, EverySoundSlotHasAClipOfAPlausibleLengthAndTheMusicLoops) {
    Open();
    VantryGames::SoundManager& sounds = *VantryGames::ServicesManager::Instance()->SoundManager();
    struct Slot {
        const char* name;
        const VantryGames::SoundManager::Sound& sound;
        double minSeconds, maxSeconds;
    };
    // Effects played in quick runs (a counted coin every 0.03 s) must stay short enough for the
    // manager's overlap limit: 7 plays within 0.7 x the clip's length.
    const Slot slots[] = {
        {"background", sounds.background, 30.0, 120.0}, {"button", sounds.button, 0.02, 0.3},
        {"coin", sounds.coin, 0.05, 0.29},              {"healing", sounds.healing, 0.2, 2.0},
        {"hitCar", sounds.hitCar, 0.15, 1.5},           {"rewarded", sounds.rewarded, 0.3, 3.0},
        {"unlock", sounds.unlock, 0.2, 2.0},            {"tick", sounds.tick, 0.01, 0.1},
    };
    for (const Slot& slot : slots) {
        ASSERT_NE(slot.sound.clip, nullptr) << slot.name;
        EXPECT_EQ(slot.sound.clip->Name(), slot.name);
        EXPECT_GE(slot.sound.clip->LengthSeconds(), slot.minSeconds) << slot.name;
        EXPECT_LE(slot.sound.clip->LengthSeconds(), slot.maxSeconds) << slot.name;
        int loudest = 0;
        for (const std::int16_t sample : slot.sound.clip->Samples()) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        EXPECT_GT(loudest, 8000) << slot.name << " is close to silent";
    }
    // The seam: the step from the last sample back to the first is no bigger than the steps
    // inside the music, so looping it does not click.
    const auto music = sounds.background.clip->Samples();
    int largestStep = 0;
    for (std::size_t i = 1; i < music.size(); ++i) largestStep = std::max(largestStep, std::abs(music[i] - music[i - 1]));
    EXPECT_LE(std::abs(music.front() - music.back()), largestStep);

    Game().PlayingGame();
    driver.RunFrames(60);
    bool loopedMusic = false;
    for (const engine::RecordedAudioCall& call : audio->Calls()) {
        loopedMusic = loopedMusic || (call.kind == engine::AudioCallKind::Play && call.clipName == "background" && call.loop);
    }
    EXPECT_TRUE(loopedMusic);
}

// Built once, in place: the camera stands where the follow camera keeps it, and the first
// segment's ground pieces stand as far beside the road as the road builder puts every other.
TEST_F(GameplayContentTest, TheCameraAndTheFirstGroundPiecesStandWhereThePlayKeepsThem) {
    namespace L = content::layout;
    Open();
    const engine::Transform& camera = engine::Camera::Main()->GetTransform();
    EXPECT_EQ(camera.Position(), (engine::Vector3{0.0f, L::kCameraHeight, L::kPlayerStartZ - L::kCameraBehindCar}));
    EXPECT_NEAR(camera.EulerAngles().x, L::kCameraPitchDegrees, 1e-4f);
    EXPECT_EQ(camera.Owner().GetComponent<CameraController>()->OriginalZDistance(), L::kCameraBehindCar);

    driver.RunFrames(3);  // the road builder places each segment's ground pieces over two frames
    std::vector<float> besideFirst, besideLater;  // |x| of ground pieces by the first segment, and past it
    const engine::Scene& scene = engine.ActiveScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        const SceneObject& root = scene.GetRoot(i);
        if (!root.ActiveSelf() || root.Name().find("Ground") == std::string::npos) continue;
        const engine::Vector3 at = root.GetTransform().Position();
        (at.z == 0.0f ? besideFirst : besideLater).push_back(std::abs(at.x));
    }
    ASSERT_EQ(besideFirst.size(), 2u) << "one piece each side of the first segment";
    ASSERT_FALSE(besideLater.empty());
    for (const float x : besideFirst) EXPECT_EQ(x, besideLater.front());
    for (const float x : besideLater) EXPECT_EQ(x, besideLater.front());
}

// The look of the world is the engine's own state, so a run without a window keeps it too.
TEST_F(GameplayContentTest, AHeadlessRunKeepsTheFogAndTheHorizonOnTheGroundsColour) {
    Open();
    const engine::RenderEnvironment& environment = engine::RenderEnvironment::Of(engine);
    content::art::EnvironmentLook* look = SceneObject::Find("EnvironmentLook")->GetComponent<content::art::EnvironmentLook>();
    ASSERT_NE(look, nullptr);
    const engine::Color meadowFog = look->FogColorFor(Road().groundMaterial->GetColor());
    EXPECT_EQ(environment.fog.color, meadowFog);
    EXPECT_EQ(environment.sky.horizonColor, meadowFog) << "far road melts into the sky";
    EXPECT_EQ(environment.fog.startDistanceUnits, 60.0f);
    EXPECT_EQ(environment.fog.endDistanceUnits, 230.0f);
    EXPECT_NE(meadowFog, engine::FogSettings{}.color) << "not the engine's default fog";

    look->hazeShare = 1.0f;
    driver.RunFrames(1);
    EXPECT_EQ(environment.fog.color, look->haze) << "written every frame";
}

TEST(ContentModelsTest, ModelsAreWholeAndStandWhereTheGameExpects) {
    content::assets::SetAssetsFolder("/nonexistent-swerve-assets");
    const auto check = [](const std::shared_ptr<engine::Mesh>& mesh) {
        SCOPED_TRACE(mesh->Name());
        EXPECT_EQ(mesh->Normals().size(), mesh->Positions().size());
        EXPECT_EQ(mesh->Colors().size(), mesh->Positions().size());
        for (const engine::Vector3& normal : mesh->Normals()) EXPECT_NEAR(glm::length(normal), 1.0f, 1e-3f);
    };
    for (const auto model : content::art::kPlayerCarModels) {
        const auto mesh = content::assets::CarMesh(model);
        check(mesh);
        EXPECT_NEAR(mesh->LocalBounds().Min().y, content::art::kWheelClearanceUnits, 1e-3f) << mesh->Name();
        EXPECT_GT(mesh->LocalBounds().Max().z, 1.5f) << mesh->Name() << ": +z is the front";
    }
    for (const auto model : content::art::kTrafficCarModels) check(content::assets::CarMesh(model));
    const auto road = content::assets::RoadMesh();
    check(road);
    EXPECT_NEAR(road->LocalBounds().Size().x, content::layout::kRoadWidth, 1e-4f);
    EXPECT_NEAR(road->LocalBounds().Size().z, content::layout::kSegmentLength, 1e-4f);
    EXPECT_NEAR(road->LocalBounds().Min().y, -content::layout::kRoadThickness, 1e-4f);
    for (const auto& mesh : {content::assets::WallMesh(), content::assets::LampMesh(true), content::assets::MoneyPackMesh(),
                             content::assets::HealthPackMesh()}) {
        check(mesh);
    }
    // Each environment's decorations differ from the other environments' at a glance: their
    // own palettes, so the colour sets do not coincide.
    const auto palette = [](const engine::Mesh& mesh) {
        engine::Color mean{0, 0, 0, 0};
        for (const engine::Color& c : mesh.Colors()) mean = {mean.r + c.r, mean.g + c.g, mean.b + c.b, 1};
        const float n = static_cast<float>(mesh.Colors().size());
        return engine::Color{mean.r / n, mean.g / n, mean.b / n, 1};
    };
    std::vector<engine::Color> means;
    for (int e = 0; e < content::layout::kEnvironmentCount; ++e) {
        for (int variant = 0; variant < 2; ++variant) {
            for (const bool left : {true, false}) {
                const auto decor = content::assets::GroundDecorMesh(static_cast<content::art::Environment>(e), variant, left);
                check(decor);
                EXPECT_GT(decor->TriangleCount(), 100u) << decor->Name();
            }
        }
        means.push_back(palette(*content::assets::GroundDecorMesh(static_cast<content::art::Environment>(e), 0, true)));
    }
    for (std::size_t a = 0; a < means.size(); ++a) {
        for (std::size_t b = a + 1; b < means.size(); ++b) {
            const float distance = std::abs(means[a].r - means[b].r) + std::abs(means[a].g - means[b].g) + std::abs(means[a].b - means[b].b);
            EXPECT_GT(distance, 0.1f) << "environments " << a << " and " << b;
        }
    }
    content::assets::SetAssetsFolder({});
}

}  // namespace
