// What Game::Start refuses before anything runs: a screenshot name it could not write, a
// settings file that is not a regular file; and the log line for a data folder it made.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/swerve/GameStartup.h"
#include "engine/core/Log.h"

namespace {

class GameStartChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("swerve-start-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        options_.dataFolder = folder_ / "data";
        options_.cacheFolder = folder_ / "cache";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    swerve::GameOptions options_;
};

// The finished PNG used to be renamed over whatever had the name: /dev/full became a PNG.
TEST_F(GameStartChecksTest, AScreenshotNameThatIsNotARegularFileOrNewIsAUsageError) {
    const auto fifo = folder_ / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    for (const Case& c : {Case{"/dev/full", "it is a device; name a new or regular file"},
                          Case{fifo, "it is a FIFO; name a new or regular file"},
                          Case{folder_, "it is a folder; name a new or regular file"},
                          Case{folder_ / "missing" / "shot.png", "the folder " + (folder_ / "missing").string() + " does not exist"}}) {
        SCOPED_TRACE(c.file.string());
        options_.screenshotFile = c.file;
        std::string error;
        int exitCode = 0;
        EXPECT_EQ(swerve::Game::Start(options_, &error, &exitCode), nullptr);
        EXPECT_EQ(error, "swerve: --screenshot cannot write " + c.file.string() + ": " + c.reason);
        EXPECT_EQ(exitCode, swerve::kUsageExitCode);
    }
    struct stat device {};
    ASSERT_EQ(::stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

// A FIFO given as the settings file held the start-up for ever.
TEST_F(GameStartChecksTest, ASettingsFileThatIsAFifoIsRefusedAtOnce) {
    options_.headless = true;
    options_.leaderboardConfig = folder_ / "leaderboard.json";
    ASSERT_EQ(::mkfifo(options_.leaderboardConfig.c_str(), 0600), 0);
    std::string error;
    int exitCode = 0;
    EXPECT_EQ(swerve::Game::Start(options_, &error, &exitCode), nullptr);
    EXPECT_EQ(error, "swerve: leaderboard: settings file " + options_.leaderboardConfig.string() +
                         " is not a regular file; name a JSON file");
    EXPECT_EQ(exitCode, swerve::kUsageExitCode);
}

// A mistyped --data-dir starts a new player: creating the folder is fine, silently is not.
TEST_F(GameStartChecksTest, ADataFolderIsCreatedWithALogLineOnlyWhenItIsNew) {
    options_.headless = true;
    options_.sceneName = swerve::kEmptySceneName;
    options_.dataFolder = folder_ / "new" / "player";
    for (const bool isNew : {true, false}) {
        engine::LogCapture log;
        std::string error;
        auto game = swerve::Game::Start(options_, &error);
        ASSERT_NE(game, nullptr) << error;
        EXPECT_TRUE(std::filesystem::is_directory(options_.dataFolder));
        EXPECT_EQ(log.Contains("swerve: created the data folder " + options_.dataFolder.string()), isNew);
    }
}

}  // namespace
