// Drop-in replacement: files in the assets folder under the documented names stand in for the
// generated models and sounds; broken files are reported and the generated content is kept.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "content/art/CarModels.h"
#include "content/assets/AssetOverrides.h"
#include "content/assets/GameAssets.h"
#include "content/audio/SynthSounds.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/SoundManager.h"
#include "tests/content/AssetTestFiles.h"
#include "tests/game/GameTestSupport.h"

namespace {

class AssetOverridesTest : public gametest::GameScenario {
protected:
    AssetOverridesTest() {
        std::filesystem::create_directories(Assets());
        content::assets::SetAssetsFolder(Assets());
    }
    ~AssetOverridesTest() override { content::assets::SetAssetsFolder({}); }
    std::filesystem::path Assets() { return folder.File("assets"); }
};

TEST_F(AssetOverridesTest, AGltfFileReplacesTheGeneratedModelInTheScene) {
    tests::WriteTriangleGltf(Assets(), "car_bus");
    Open();
    // The third traffic car is the bus.
    const auto& mesh = Traffic().carPrefabs.at(2)->GetComponent<engine::MeshRenderer>()->SharedMesh();
    ASSERT_EQ(mesh->Positions().size(), 3u);
    EXPECT_EQ(mesh->Name(), "car_bus");
    // glTF's right-handed x is mirrored into the game's left-handed world; +z stays the front.
    EXPECT_EQ(mesh->LocalBounds().Min(), engine::Vector3(-2.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->LocalBounds().Max(), engine::Vector3(0.0f, 3.0f, 1.0f));
    EXPECT_EQ(mesh->Colors().at(0), (engine::Color{1, 0, 0, 1}));
    ASSERT_EQ(mesh->Normals().size(), 3u);
    // The face its author saw from +z (the model's front in glTF) is still the front face,
    // seen from +z: the mirror must not turn the model inside out. Normals follow the winding.
    const auto corner = [&](std::size_t i) { return mesh->Positions().at(mesh->Indices().at(i)); };
    const engine::Vector3 front = glm::normalize(glm::cross(corner(1) - corner(0), corner(2) - corner(0)));
    EXPECT_GT(front.z, 0.9f);
    EXPECT_GT(glm::dot(front, mesh->Normals()[0]), 0.99f);
    // The other cars keep their generated models.
    EXPECT_EQ(Traffic().carPrefabs.at(0)->GetComponent<engine::MeshRenderer>()->SharedMesh()->Name(), "car_saloon");
    EXPECT_GT(Traffic().carPrefabs.at(0)->GetComponent<engine::MeshRenderer>()->SharedMesh()->TriangleCount(), 50u);
}

TEST_F(AssetOverridesTest, ABrokenGltfFileIsReportedAndTheGeneratedModelKept) {
    tests::WriteTriangleGltf(Assets(), "car_van", 1000);  // claims more vertices than its buffer holds
    tests::WriteText(Assets() / "money_pack.gltf", "{ not json");
    engine::LogCapture log;
    const auto van = content::assets::CarMesh(content::art::CarModel::Van);
    const auto money = content::assets::MoneyPackMesh();
    EXPECT_GT(van->TriangleCount(), 50u);
    EXPECT_GT(money->TriangleCount(), 20u);
    EXPECT_TRUE(log.Contains("assets: ")) << "the broken files are named in the log";
    EXPECT_TRUE(log.Contains("car_van.gltf"));
    EXPECT_TRUE(log.Contains("money_pack.gltf"));
}

TEST_F(AssetOverridesTest, AWavFileReplacesASoundSlot) {
    tests::WriteMonoWav(Assets() / "sound_coin.wav", 44100, 4410, 12000);
    tests::WriteText(Assets() / "sound_tick.ogg", "not an ogg file");
    engine::LogCapture log;
    Open();
    const auto& sounds = *VantryGames::ServicesManager::Instance()->SoundManager();
    ASSERT_NE(sounds.coin.clip, nullptr);
    EXPECT_EQ(sounds.coin.clip->Name(), "coin");
    EXPECT_EQ(sounds.coin.clip->SampleRateHz(), 44100);
    EXPECT_DOUBLE_EQ(sounds.coin.clip->LengthSeconds(), 0.1);
    // The unreadable Ogg file is reported and the generated tick plays instead.
    EXPECT_TRUE(log.Contains("sound_tick.ogg"));
    ASSERT_NE(sounds.tick.clip, nullptr);
    EXPECT_EQ(sounds.tick.clip->SampleRateHz(), 22050);
}

TEST_F(AssetOverridesTest, AnOggVorbisFileReplacesASoundSlotAndACutOffOneIsReported) {
    // Half a second of a 440 Hz tone at 22050 Hz, mono, encoded by oggenc at its lowest quality.
    const std::filesystem::path tone = std::filesystem::path(SWERVE_CONTENT_FIXTURES) / "tone-440hz-half-second.ogg";
    std::filesystem::copy_file(tone, Assets() / "sound_healing.ogg");
    const std::string bytes = engine::testing::ReadBytes(tone);
    tests::WriteBytes(Assets() / "sound_unlock.ogg", bytes.data(), bytes.size() / 3);  // cut off after its headers
    engine::LogCapture log;
    Open();
    const auto& sounds = *VantryGames::ServicesManager::Instance()->SoundManager();
    ASSERT_NE(sounds.healing.clip, nullptr);
    const engine::AudioClip& healing = *sounds.healing.clip;
    EXPECT_EQ(healing.Name(), "healing");
    EXPECT_EQ(healing.SampleRateHz(), 22050);
    EXPECT_EQ(healing.Channels(), 1);
    EXPECT_NEAR(healing.LengthSeconds(), 0.5, 0.01);
    // Still the tone: about 440 rising zero crossings a second, and loud.
    int crossings = 0;
    std::int16_t loudest = 0;
    const auto samples = healing.Samples();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
        loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(samples[i])));
    }
    EXPECT_NEAR(crossings / healing.LengthSeconds(), 440.0, 10.0);
    EXPECT_GT(loudest, 8000);
    // The cut-off file is reported and the generated unlock sound plays instead.
    EXPECT_TRUE(log.Contains("sound_unlock.ogg"));
    ASSERT_NE(sounds.unlock.clip, nullptr);
    EXPECT_EQ(sounds.unlock.clip->FrameCount(), content::audio::MakeUnlockSound()->FrameCount());
}

}  // namespace
