// The game reads replacement content from the assets folder beside the player's data, so a
// sound dropped into <data dir>/assets is what the gameplay scene plays.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/swerve/GameStartup.h"
#include "content/assets/AssetOverrides.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"
#include "tests/content/AssetTestFiles.h"

namespace {

TEST(AssetsFolderTest, ASoundInTheDataFoldersAssetsReplacesTheGeneratedOne) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("swerve-assets-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(data / "assets");
    tests::WriteMonoWav(data / "assets" / "sound_coin.wav", 22050, 5512);  // 0.25 s; the generated coin is shorter

    swerve::GameOptions options;
    options.headless = true;
    options.dataFolder = data;
    options.sceneName = "Gameplay";
    std::string error;
    std::unique_ptr<swerve::Game> game = swerve::Game::Start(options, &error);
    ASSERT_NE(game, nullptr) << error;
    EXPECT_EQ(content::assets::AssetsFolder(), data / "assets");
    game->RunFrames(1);
    const VantryGames::SoundManager* sounds = VantryGames::ServicesManager::Instance()->SoundManager();
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(sounds->coin.clip, nullptr);
    EXPECT_EQ(sounds->coin.clip->SampleRateHz(), 22050);
    EXPECT_NEAR(sounds->coin.clip->LengthSeconds(), 0.25, 1e-3);

    game.reset();
    content::assets::SetAssetsFolder({});  // later tests see the generated content again
    std::filesystem::remove_all(data);
}

}  // namespace
