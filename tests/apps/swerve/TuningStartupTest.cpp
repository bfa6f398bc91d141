// The game's start-up reads the tuning file: tuning.json in the data folder's assets folder, or
// the one --tuning names, whose values then drive the run; a --tuning file that cannot be read
// is a usage error.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/swerve/CommandLine.h"
#include "apps/swerve/GameStartup.h"
#include "tests/content/AssetTestFiles.h"
#include "tests/game/GameTestSupport.h"
#include "tests/server/support/ChildProcess.h"

namespace {

// Proves that tuning values reach the running game by measuring how far traffic cars move per
// frame. A speed test writes its JSON first, since the values must be on disk before StartAutoplay
// launches a headless game, then runs frames until traffic is driving. TrafficSteps samples the
// car positions around each further frame, and ExpectEveryStep compares the samples with carSpeed
// / 60. The remaining tests start no game in this process: one only parses arguments, the other
// launches the built binary and checks its output and exit code.
class TuningStartupTest : public ::testing::Test {
protected:
    // The binary test passes this assets directory itself as a tuning file, so it has to exist
    // even when no tuning.json is written into it.
    TuningStartupTest() { std::filesystem::create_directories(Data() / "assets"); }

    std::filesystem::path Data() { return folder.File("data"); }

    // An empty tuningFile leaves the option unset, so the assets folder's file applies. A failed
    // start is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
    // value; callers get null and must check it before running frames.
    std::unique_ptr<swerve::Game> StartAutoplay(const std::filesystem::path& tuningFile = {}) {
        swerve::GameOptions options;
        options.headless = true;
        options.autoplay = true;
        options.dataFolder = Data();
        options.sceneName = "Gameplay";
        options.tuningFile = tuningFile;
        std::string error;
        std::unique_ptr<swerve::Game> game = swerve::Game::Start(options, &error);
        EXPECT_NE(game, nullptr) << error;
        return game;
    }

    // The steps the driving traffic cars make in each of `frames` frames (1/60 s each), in
    // units along z: a car waiting for the player makes none, and a car the player hit or that
    // went back to the pool is left out.
    static std::vector<float> TrafficSteps(swerve::Game& game, int frames) {
        std::vector<float> steps;
        for (int frame = 0; frame < frames; ++frame) {
            // Rebuilt every frame, so a step spans exactly one RunFrames(1). The pointers serve
            // only as keys and are not dereferenced through the map.
            std::map<const CarController*, float> before;
            for (const auto& car : GameManagerTestAccess::CarPool(*GameManager::Instance())) {
                if (car && car->Owner().ActiveInHierarchy() && !car->IsImpact()) before[car.Get()] = car->GetTransform().Position().z;
            }
            game.RunFrames(1);
            for (const auto& car : GameManagerTestAccess::CarPool(*GameManager::Instance())) {
                const auto found = before.find(car.Get());
                // The state is tested again because a car can be hit or pooled during the frame
                // itself. Null entries were never stored in `before`, so the first condition skips
                // them before `car->` is reached.
                if (found == before.end() || !car->Owner().ActiveInHierarchy() || car->IsImpact()) continue;
                const float step = car->GetTransform().Position().z - found->second;
                // At carSpeed 30 a real step is 0.5 units, far below the limit of 5. The sign is
                // kept, so a car moving towards negative z would fail the comparison.
                if (step != 0.0f && std::fabs(step) < 5.0f) steps.push_back(step);  // a reused car jumps further
            }
        }
        return steps;
    }

    static void ExpectEveryStep(const std::vector<float>& steps, float unitsPerFrame) {
        // Without this minimum an empty list would pass, with no step counted as off. A failure
        // returns from this helper only, not from the test that called it.
        ASSERT_GT(steps.size(), 10u) << "the traffic drove";
        std::size_t off = 0;
        // The tolerance absorbs float rounding from subtracting positions, yet stays well below
        // the 0.4 between the two speeds tested, 0.5 and 0.1 units a frame.
        for (float step : steps) off += std::fabs(step - unitsPerFrame) > 1e-3f ? 1 : 0;
        EXPECT_EQ(off, 0u) << "of " << steps.size() << " steps, the first " << steps.front() << " units, where "
                           << unitsPerFrame << " were due";
    }

    // Test bodies hold the game in a local variable, so it is destroyed before this folder is.
    engine::testing::TemporaryFolder folder;
};

TEST_F(TuningStartupTest, CarSpeedInTheAssetsFoldersTuningFileSetsTheTrafficsSpeed) {
    tests::WriteText(Data() / "assets" / "tuning.json", R"({"carSpeed": 30, "minCarDistance": 400})");
    std::unique_ptr<swerve::Game> game = StartAutoplay();
    ASSERT_NE(game, nullptr);
    game->RunFrames(240);  // the driver presses Play; the road fills with traffic
    ASSERT_EQ(GameManager::Instance()->GameState(), GameState::Playing);
    ExpectEveryStep(TrafficSteps(*game, 60), 30.0f / 60.0f);
}

TEST_F(TuningStartupTest, TheFileTuningNamesIsReadInsteadOfTheAssetsFoldersOne) {
    // Both files are valid and differ only in carSpeed, so reading the wrong one would show as
    // steps of 0.5 instead of 0.1.
    tests::WriteText(Data() / "assets" / "tuning.json", R"({"carSpeed": 30, "minCarDistance": 400})");
    const std::filesystem::path other = folder.File("slow.json");
    tests::WriteText(other, R"({"carSpeed": 6, "minCarDistance": 400})");
    std::unique_ptr<swerve::Game> game = StartAutoplay(other);
    ASSERT_NE(game, nullptr);
    game->RunFrames(240);
    ExpectEveryStep(TrafficSteps(*game, 60), 6.0f / 60.0f);
}

TEST_F(TuningStartupTest, TheCommandLinePassesTheFileOnAndRefusesAnEmptyName) {
    // No such file is created: parsing accepts the name without looking at the disk.
    const char* named[] = {"swerve", "--tuning", "studio/tuning.json"};
    const swerve::CommandLine line = swerve::ParseCommandLine(3, named);
    ASSERT_FALSE(line.exitCode) << line.message;
    EXPECT_EQ(line.options.tuningFile, "studio/tuning.json");
    const char* empty[] = {"swerve", "--tuning", ""};
    const swerve::CommandLine refused = swerve::ParseCommandLine(3, empty);
    EXPECT_EQ(refused.exitCode, swerve::kUsageExitCode);
    EXPECT_EQ(refused.message, "swerve: --tuning wants a file, got '' (swerve --help lists the options)\n");
}

// The binary itself, as a studio runs it: the start-up's error line and the usage exit code.
TEST_F(TuningStartupTest, TheBinaryStopsWithTheUsageCodeOnAFileItCannotReadAndRunsOnOneThatIsNotJson) {
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    const std::filesystem::path missing = folder.File("missing.json");
    const std::filesystem::path directory = Data() / "assets";
    for (const Case& c : {Case{missing, "no such file"}, Case{directory, "'assets' is not a regular file"}}) {
        SCOPED_TRACE(c.file.string());
        lb::test::ChildProcess game(SWERVE_GAME_BINARY,
                                    {"--headless", "--frames", "2", "--data-dir", Data().string(), "--tuning", c.file.string()});
        const std::string output = game.ReadAll(120);
        EXPECT_EQ(game.Wait(60), swerve::kUsageExitCode);
        EXPECT_NE(output.find("swerve: --tuning cannot read " + c.file.string() + ": " + c.reason +
                              "; name a regular file of at most 65536 bytes\n"),
                  std::string::npos)
            << output;
    }
    const std::filesystem::path notJson = folder.File("notes.txt");
    // The first character, 'c', cannot begin a JSON value, hence the error at byte 1 expected
    // below. Unlike an unreadable file, this one lets the game run and exit with 0.
    tests::WriteText(notJson, "carSpeed = 30\n");
    lb::test::ChildProcess game(SWERVE_GAME_BINARY,
                                {"--headless", "--frames", "2", "--data-dir", Data().string(), "--tuning", notJson.string()});
    const std::string output = game.ReadAll(120);
    EXPECT_EQ(game.Wait(60), 0);
    EXPECT_NE(output.find("tuning: " + notJson.string() + " is not JSON (an error at byte 1); every value keeps its default"),
              std::string::npos)
        << output;
    // Shows that the run went through both frames asked for, beyond merely exiting with 0.
    EXPECT_NE(output.find("swerve: ran 2 frames headless"), std::string::npos) << output;
}

}  // namespace
