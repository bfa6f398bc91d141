// The game's leaderboard client against the real leaderboard server binary on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Http.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/server/support/ChildProcess.h"

namespace VantryGames {
namespace {

using engine::SceneObject;

constexpr const char* kPrivate = "E2e_private_code_0123456789abcdefghijklmnopq";
constexpr const char* kPublic = "0123456789abcdef0123abcd";

void BuildRegistryScene(engine::Scene&) {
    SceneObject& registry = SceneObject::Create("Services");
    auto& services = registry.AddComponent<ServicesManager>();
    services.scoreManager = registry.AddComponent<ScoreManager>();
    services.leaderboardManager = registry.AddComponent<LeaderboardManager>();
}

TEST(LeaderboardEndToEnd, ARegisteredNameUploadsItsBestScoreAndTheBoardReadsItBack) {
    engine::testing::TemporaryFolder folder;
    // Port 0 lets the system choose a free port, so parallel runs don't collide. The board is
    // passed as the private code, a colon and the public code, and the client gets the same two
    // codes below.
    lb::test::ChildProcess server(SWERVE_LB_BINARY,
                                  {"--listen", "127.0.0.1:0", "--store", "sqlite:" + folder.File("lb.db").string(),
                                   "--board", std::string(kPrivate) + ":" + kPublic});
    // The chosen port is known only from the server's ready line, so this wait also ensures the
    // server is listening before the client sends anything.
    const std::string ready = server.WaitForLine("ready on", 10.0);
    std::smatch port;
    // Has to stop the test on failure, since without a captured port the addresses built below
    // would be useless.
    ASSERT_TRUE(std::regex_search(ready, port, std::regex(R"(127\.0\.0\.1:(\d+))"))) << ready;
    const std::string origin = "http://127.0.0.1:" + port[1].str();

    engine::Engine engine;
    engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
    engine.AddSubsystem(std::make_unique<engine::HttpClient>());
    engine.RegisterScene("Gameplay", BuildRegistryScene);
    engine.LoadSceneNow("Gameplay");
    engine::HeadlessDriver driver(engine);
    driver.RunFrames(1);
    LeaderboardManager& leaderboard = *ServicesManager::Instance()->LeaderboardManager();
    leaderboard.ApplySettings({origin + "/lb/", origin + "/health", kPrivate, kPublic});
    // Runs frames until the condition holds or five real seconds pass. The short sleep gives the
    // server process time to answer, and the condition is evaluated once more at the end to give
    // the result.
    auto runUntil = [&driver](const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            driver.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };

    std::optional<bool> reachable;
    leaderboard.CheckConnectedInternet([&reachable](bool up) { reachable = up; });
    ASSERT_TRUE(runUntil([&] { return reachable.has_value(); }));
    EXPECT_TRUE(*reachable);

    // A run reaches 74 before the player registers (no uploads without a name), then the
    // next second beats the best again and uploads it.
    ScoreManager& score = *ServicesManager::Instance()->ScoreManager();
    // The best score climbs to 74 with no name stored. Storing the name doesn't need to send
    // anything by itself; the next point makes 75, a new best, and that triggers the upload.
    for (int i = 0; i < 74; ++i) score.AddScore(1);
    engine::PlayerStore().SetString(LeaderboardManager::SAVED_USER_NAME_PPK, "Ann Lee");
    score.AddScore(1);

    std::vector<PlayerLeaderboardData> board;
    auto top = [&board] { return !board.empty() && board.front().BestScore() == 75; };
    // The upload and a download may overtake each other, so one request isn't enough. Each pass
    // asks for the board again and runs a few frames, until the entry with 75 arrives.
    ASSERT_TRUE(runUntil([&] {
        if (top()) return true;
        leaderboard.GetPlayerLeaderboardData([&board](std::vector<PlayerLeaderboardData> entries) { board = std::move(entries); });
        driver.RunFrames(5);
        return top();
    }));
    // Had any earlier score been uploaded under another name, a second entry would appear here.
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board.front().Name(), "Ann Lee");

    std::optional<bool> taken;
    // The same name is now on the server's board, so the check must report it as taken.
    leaderboard.CheckUsernameExists("Ann Lee", [&taken](bool exists) { taken = exists; });
    ASSERT_TRUE(runUntil([&] { return taken.has_value(); }));
    EXPECT_TRUE(*taken);
}

}  // namespace
}  // namespace VantryGames
