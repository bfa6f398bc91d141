// The leaderboard client against a real leaderboard stand-in on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Http.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "tests/engine/platform/HttpTestServer.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace VantryGames {
namespace {

using engine::SceneObject;
using Entries = std::vector<std::pair<std::string, int>>;

// The two codes become path segments: uploads go under the private one and board downloads under
// the public one. They must match between the routes and the settings, which is why both are built
// from these constants.
constexpr const char* kPrivate = "PrivCode_0123456789ABCDEFGHIJKLMNOPQRSTUVWXY";
constexpr const char* kPublic = "0123456789abcdef01234567";

// Registers just the services these tests need. The managers find each other through
// ServicesManager, so the links must be set here.
void BuildRegistryScene(engine::Scene&) {
    SceneObject& registry = SceneObject::Create("Services");
    auto& services = registry.AddComponent<ServicesManager>();
    services.scoreManager = registry.AddComponent<ScoreManager>();
    services.leaderboardManager = registry.AddComponent<LeaderboardManager>();
}

// Runs the leaderboard client against a local HTTP server whose board answer a test can change.
// The constructor prepares the server and the engine, but the scene waits for Open, so a test can
// put values in the store beforehand.
class LeaderboardOnline : public ::testing::Test {
protected:
    LeaderboardOnline() {
        // The handler runs on a server thread while the test thread changes the answer, so status
        // and body are read together under the lock.
        server.Routes().Get(std::string("/lb/") + kPublic + "/pipe",
                            [this](const httplib::Request&, httplib::Response& response) {
                                std::lock_guard lock(boardMutex);
                                response.status = boardStatus;
                                response.set_content(boardBody, "text/plain");
                            });
        server.Routes().Get(std::string("/lb/") + kPrivate + "/add-pipe/.*",
                            [](const httplib::Request&, httplib::Response& r) { r.set_content("OK", "text/plain"); });
        server.Routes().Get("/health", [](const httplib::Request&, httplib::Response& r) { r.set_content("up", "text/plain"); });
        // Requests under this path are accepted but never answered, which is what the time-out
        // test needs.
        server.Routes().Get("/hang/.*", server.NeverAnswer());
        server.Start();
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        // The limits are small to keep the failure tests quick: a request ends after 400 ms in
        // total, and a body over 64 KiB is refused.
        engine.AddSubsystem(std::make_unique<engine::HttpClient>(engine::HttpSettings{
            .connectTimeoutMilliseconds = 1000, .totalTimeoutMilliseconds = 400, .maxBodyBytes = 64 * 1024}));
        engine.RegisterScene("Gameplay", BuildRegistryScene);
    }
    // Loads the scene and runs one frame so the services are up before settings are applied.
    // Passing false leaves the client without settings, as the offline test requires.
    void Open(bool configured = true) {
        engine.LoadSceneNow("Gameplay");
        driver.RunFrames(1);
        if (configured) Leaderboard().ApplySettings(SettingsFor(server.Origin() + "/lb/"));
    }
    // The probe address always points at the running server, whatever the base address is, so a
    // test that wants the probe to fail has to replace it as well.
    LeaderboardSettings SettingsFor(const std::string& baseUrl) const {
        return {baseUrl, server.Url("/health"), kPrivate, kPublic};
    }
    // Status and body change under one lock, so a request never sees the new status with the old
    // body.
    void SetBoard(int status, std::string body) {
        std::lock_guard lock(boardMutex);
        boardStatus = status;
        boardBody = std::move(body);
    }
    // This and Score go through the ServicesManager instance, which the scene creates, so they can
    // be used only after Open.
    LeaderboardManager& Leaderboard() { return *ServicesManager::Instance()->LeaderboardManager(); }
    ScoreManager& Score() { return *ServicesManager::Instance()->ScoreManager(); }

    // Frames with a short real pause, as a game would run them, until the condition holds.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        // The limit is measured in real time because the server answers in real time, however fast
        // the frames run. The condition is tested before the first frame, so one that already
        // holds returns at once.
        const auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::steady_clock::now() - start > limit) return false;
            driver.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void SettleFrames() {  // long enough for anything already answered to be delivered
        for (int i = 0; i < 20; ++i) {
            driver.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The server records every request it gets, so the uploads are picked out by their path. The
    // list covers the whole test; to see a new upload, compare its size before and after.
    std::vector<std::string> UploadsSeen() const {
        std::vector<std::string> uploads;
        for (const std::string& target : server.Targets()) {
            if (target.find("/add-pipe/") != std::string::npos) uploads.push_back(target);
        }
        return uploads;
    }
    // Downloads the board; the entries, or nullopt when nothing was delivered.
    std::size_t DownloadErrorsLogged() const {
        // Matches only lines that begin with the prefix; rfind with position 0 looks nowhere else
        // in the line.
        return static_cast<std::size_t>(std::count_if(capture.Lines().begin(), capture.Lines().end(),
                                                      [](const std::string& l) { return l.rfind("Error downloading: ", 0) == 0; }));
    }
    std::optional<Entries> Download() {
        std::optional<Entries> delivered;
        // An error an earlier download logged is not this one's answer.
        const std::size_t errorsBefore = DownloadErrorsLogged();
        // The callback fires only for a board that was downloaded and converted. A failure shows
        // up as a log line instead, so the wait below watches for both.
        Leaderboard().GetPlayerLeaderboardData([&delivered](std::vector<PlayerLeaderboardData> board) {
            // Sets the optional before any entry is added, so an empty board counts as delivered
            // and differs from nullopt.
            delivered.emplace();
            for (const auto& entry : board) delivered->emplace_back(entry.Name(), entry.BestScore());
        });
        RunUntil([&] { return delivered.has_value() || DownloadErrorsLogged() > errorsBefore; });
        // Extra frames after the answer let a second delivery or a second error line appear, which
        // the callers' checks would then catch.
        SettleFrames();
        return delivered;
    }

    engine::testing::HttpTestServer server;
    std::mutex boardMutex;
    int boardStatus = 200;
    std::string boardBody;
    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
    // Members are built before the constructor body runs, so the capture also sees what the set-up
    // there logs. Tests that expect an empty log depend on the set-up staying quiet.
    engine::LogCapture capture;
};

TEST_F(LeaderboardOnline, AnUploadSendsTheEscapedStoredNameWithTheBestScore) {
    struct Case {
        const char* name;
        int bestScore;
        std::string target;
    };
    const std::string prefix = std::string("/lb/") + kPrivate + "/add-pipe/";
    // A space becomes a plus sign. The letter ë is two bytes in UTF-8, sent as %c3%ab in
    // lower-case hex, and the slash becomes %2f so that it doesn't split the name into two path
    // segments.
    const Case cases[] = {{"Ann Lee", 75, prefix + "Ann+Lee/75"}, {"Zoë/1", 0, prefix + "Zo%c3%ab%2f1/0"}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerStore().SetString(LeaderboardManager::SAVED_USER_NAME_PPK, c.name);
        // Name and best score are stored before the reset and the upload, and the request must end
        // in this case's score: 75 first, then 0, which is sent like any other.
        engine::PlayerStore().SetInt(ScoreManager::BESTSCORE, c.bestScore);
        Score().Reset();
        // Requests from the earlier case are still in the list, so the wait is for growth beyond
        // this count and not just for a non-empty list.
        const std::size_t before = UploadsSeen().size();
        Leaderboard().SetPlayerLeaderboardData();
        ASSERT_TRUE(RunUntil([&] { return UploadsSeen().size() > before; }));
        EXPECT_EQ(UploadsSeen().back(), c.target);
    }
    EXPECT_TRUE(capture.Lines().empty());  // a successful upload says nothing
}

TEST_F(LeaderboardOnline, DownloadsAreConvertedOrDeliverNothingAndLogWhy) {
    struct Case {
        int status;
        std::string body;
        std::optional<Entries> delivered;
        const char* logged;  // fragment of the one log line, or nullptr for none
    };
    // An empty body is a valid board with no entries, not an error. The 404 case carries a
    // well-formed line to show that the status decides before the body is read, and 65 KiB is just
    // over the fixture's 64 KiB cap.
    const Case cases[] = {
        {200, "", Entries{}, nullptr},
        {200, "A|5\n\nB|9\n", Entries{{"B", 9}, {"A", 5}}, nullptr},
        {200, "A|5\nA\n", std::nullopt, "Error downloading: leaderboard: line 2 has no score"},
        {200, "A|x", std::nullopt, "Error downloading: leaderboard: line 1 has a score that is not"},
        {404, "A|5", std::nullopt, "Error downloading: HTTP 404"},
        {500, "", std::nullopt, "Error downloading: HTTP 500"},
        {200, std::string(65 * 1024, 'A'), std::nullopt, "Error downloading: http: the response body is over the cap"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.substr(0, 20));
        // Each case needs an empty log, because the checks below count the error lines and a good
        // download must leave none.
        capture.Clear();
        SetBoard(c.status, c.body);
        EXPECT_EQ(Download(), c.delivered);
        if (c.logged != nullptr) {
            EXPECT_TRUE(capture.Contains(c.logged)) << (capture.Lines().empty() ? "" : capture.Lines().front());
            EXPECT_EQ(DownloadErrorsLogged(), 1u);
        } else {
            EXPECT_TRUE(capture.Lines().empty());
        }
    }
}

// No trimming and no case folding: "Ann " on the board doesn't make "Ann" taken, and "ann" differs
// from "Ann". An empty board still answers, with false.
TEST_F(LeaderboardOnline, TheNameCheckIsExactAndCaseSensitive) {
    struct Case {
        const char* board;
        const char* name;
        bool exists;
    };
    const Case cases[] = {{"Ann|5\nBob|3\n", "ann", false}, {"Ann|5\nBob|3\n", "Ann", true},
                          {"ann|5\n", "ann", true},         {"Ann |5\n", "Ann", false},
                          {"", "Ann", false}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " / " + c.name);
        SetBoard(200, c.board);
        std::optional<bool> answer;
        Leaderboard().CheckUsernameExists(c.name, [&answer](bool exists) { answer = exists; });
        ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.exists);
    }
}

TEST_F(LeaderboardOnline, TheConnectivityCheckAnswersTrueWhenTheProbeAnswers) {
    Open();
    std::optional<bool> answer;
    Leaderboard().CheckConnectedInternet([&answer](bool reachable) { answer = reachable; });
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // Frames run afterwards so that the probe's answer arrives while the test is alive; delivering
    // it without a callback must not crash.
    Leaderboard().CheckConnectedInternet();  // no callback: nothing to call
    SettleFrames();
}

TEST_F(LeaderboardOnline, WithTheServiceUnreachableChecksFailDownloadsLogAndUploadsVanish) {
    Open();
    // Nothing listens on this port, so connections are refused at once instead of running into a
    // time-out.
    const std::string refused = "http://127.0.0.1:" + std::to_string(engine::testing::RefusingLocalPort());
    LeaderboardSettings settings = SettingsFor(refused + "/lb/");
    // SettingsFor points the probe at the live server, so without this line the connectivity check
    // would succeed.
    settings.probeUrl = refused + "/health";
    Leaderboard().ApplySettings(settings);
    // Without a stored name the upload wouldn't be attempted, and its silence would prove nothing.
    engine::PlayerStore().SetString(LeaderboardManager::SAVED_USER_NAME_PPK, "Ann");

    std::optional<bool> reachable;
    Leaderboard().CheckConnectedInternet([&reachable](bool r) { reachable = r; });
    Leaderboard().SetPlayerLeaderboardData();
    EXPECT_EQ(Download(), std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return reachable.has_value(); }));
    EXPECT_FALSE(*reachable);
    EXPECT_TRUE(capture.Contains("Error downloading: Failed to connect"));
    // The codes are part of the request addresses, so a message that quoted the address would
    // reveal them. None of the lines may contain either code.
    for (const std::string& line : capture.Lines()) {
        EXPECT_EQ(line.find(kPrivate), std::string::npos) << line;
        EXPECT_EQ(line.find(kPublic), std::string::npos) << line;
    }
}

TEST_F(LeaderboardOnline, ADownloadFromAServerThatNeverAnswersFailsByTheTimeOut) {
    Open();
    // Only the base address changes, so the board request ends up on the route that never answers.
    Leaderboard().ApplySettings(SettingsFor(server.Url("/hang/")));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Download(), std::nullopt);
    // The client gives up after about 400 ms. RunUntil would itself wait three seconds, so
    // finishing within two shows that the logged error ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // curl names the time it waited, which a busy machine stretches past the 400 ms asked for.
    EXPECT_TRUE(capture.Contains("Error downloading: Operation timed out after "));
}

TEST_F(LeaderboardOnline, WithoutSettingsTheLeaderboardIsOfflineAndSendsNothing) {
    Open(false);
    // A missing file returns false and logs its path, and the client carries on without settings.
    EXPECT_FALSE(Leaderboard().LoadSettings(folder.File("missing.json")));
    EXPECT_TRUE(capture.Contains("leaderboard: settings file " + folder.File("missing.json").string()));
    EXPECT_TRUE(capture.Contains("the leaderboard stays offline"));

    std::optional<bool> reachable;
    Leaderboard().CheckConnectedInternet([&reachable](bool r) { reachable = r; });
    // Being offline still gives both calls an outcome: the download logs an error and the check
    // answers false. The server's request list must stay empty, probe included.
    EXPECT_EQ(Download(), std::nullopt);
    ASSERT_TRUE(RunUntil([&] { return reachable.has_value(); }));
    EXPECT_FALSE(*reachable);
    EXPECT_TRUE(capture.Contains("Error downloading: leaderboard: not configured"));
    EXPECT_TRUE(server.Targets().empty());

    // The same manager then goes online from a settings file written here, with the same four
    // values that SettingsFor supplies in the other tests.
    engine::testing::WriteBytes(folder.File("leaderboard.json"),
                                R"({"baseUrl": ")" + server.Origin() + R"(/lb/", "probeUrl": ")" + server.Url("/health") +
                                    R"(", "privateCode": ")" + kPrivate + R"(", "publicCode": ")" + kPublic + R"("})");
    EXPECT_TRUE(Leaderboard().LoadSettings(folder.File("leaderboard.json")));
    SetBoard(200, "A|1\n");
    EXPECT_EQ(Download(), (Entries{{"A", 1}}));
}

TEST_F(LeaderboardOnline, IsSetUsernameIsFalseOnAFreshInstallAndTrueOnceANameIsStored) {
    Open();
    EXPECT_FALSE(Leaderboard().IsSetUsername());
    // A stored empty name counts as no name, so the test is for the text and not for the key's
    // presence.
    engine::PlayerStore().SetString(LeaderboardManager::SAVED_USER_NAME_PPK, "");
    EXPECT_FALSE(Leaderboard().IsSetUsername());
    engine::PlayerStore().SetString(LeaderboardManager::SAVED_USER_NAME_PPK, "Ann");
    EXPECT_TRUE(Leaderboard().IsSetUsername());
}

TEST_F(LeaderboardOnline, ARisingBestScoreUploadsOnlyWhenANameIsStored) {
    // Stored before Open so that the score manager starts with a best of 2; scores 1 and 2 then
    // beat nothing.
    engine::PlayerStore().SetInt(ScoreManager::BESTSCORE, 2);
    Open();
    for (int i = 0; i < 4; ++i) Score().AddScore(1);  // 3 and 4 beat the best, but no name
    SettleFrames();
    EXPECT_TRUE(UploadsSeen().empty());

    engine::PlayerStore().SetString(LeaderboardManager::SAVED_USER_NAME_PPK, "Ann");
    // The score stays at 4, equal to the best, so nothing is sent. The next two points raise the
    // best to 5 and then 6, one upload each.
    Score().AddScore(0);  // no rise: no upload
    Score().AddScore(1);  // 5
    Score().AddScore(1);  // 6
    ASSERT_TRUE(RunUntil([&] { return UploadsSeen().size() >= 2; }));
    // The wait ends at two uploads; these extra frames give an unwanted third one time to arrive
    // and fail the comparison.
    SettleFrames();
    std::vector<std::string> uploads = UploadsSeen();
    std::sort(uploads.begin(), uploads.end());  // two requests in flight arrive in either order
    const std::string prefix = std::string("/lb/") + kPrivate + "/add-pipe/Ann/";
    EXPECT_EQ(uploads, (std::vector<std::string>{prefix + "5", prefix + "6"}));
}

}  // namespace
}  // namespace VantryGames
