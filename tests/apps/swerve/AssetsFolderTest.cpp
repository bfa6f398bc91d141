// The game reads replacement content from the assets folder beside the player's data, so a
// sound dropped into <data dir>/assets is what the gameplay scene plays.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/GameStartup.h"
#include "content/assets/AssetOverrides.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace {

// A mono 16-bit WAV of `frames` silent samples.
void WriteSilentWav(const std::filesystem::path& file, std::uint32_t rateHz, std::uint32_t frames) {
    std::vector<char> bytes(44 + frames * 2, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    const auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); };
    std::memcpy(bytes.data(), "RIFF", 4);
    put32(4, static_cast<std::uint32_t>(bytes.size() - 8));
    std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rateHz);
    put32(28, rateHz * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(bytes.data() + 36, "data", 4);
    put32(40, frames * 2);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(AssetsFolderTest, ASoundInTheDataFoldersAssetsReplacesTheGeneratedOne) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("swerve-assets-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(data / "assets");
    WriteSilentWav(data / "assets" / "sound_coin.wav", 22050, 5512);  // 0.25 s; the generated coin is shorter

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
