// The leaderboard view built by its content builder, with the leaderboard client talking to a
// real leaderboard stand-in on 127.0.0.1; the name is typed into the real field and confirmed
// with the real button.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "content/LeaderboardView.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Http.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/screens/LeaderboardItemController.h"
#include "game/screens/LeaderboardViewController.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "tests/engine/platform/HttpTestServer.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

using engine::SceneObject;
using VantryGames::LeaderboardManager;

constexpr const char* kPrivate = "PrivCode_0123456789";
constexpr const char* kPublic = "PubCode_0123456789";

TEST(LeaderboardNameRule, FollowsTheRuleAsTypedAndTrimsWhatItAccepts) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored;  // after trimming
    };
    const Case cases[] = {
        {"A", false, ""},          // one character is too short
        {"Ab", true, "Ab"},
        {" Ab", false, ""},        // the first character must be a letter
        {"Ab  ", true, "Ab"},      // trailing spaces pass the rule and are trimmed off
        {"Ab3", false, ""},        // no digits
        {"A_b", true, "A_b"},      // the range A-z takes _ [ ] ^ ` and the backslash too
        {"J. Doe", true, "J. Doe"},
        {"Al|ce", true, "Al|ce"},  // the bar is allowed
        {"Zoë", false, ""},        // letters outside A-z are refused
        {"Ann-Lee", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(LeaderboardViewController::IsAcceptableName(c.typed), c.accepted);
        // Trimming is checked just for accepted names; the empty stored text of the refused cases
        // is never compared.
        if (c.accepted) {
            EXPECT_EQ(LeaderboardViewController::TrimName(c.typed), c.stored);
        }
    }
}

TEST(LeaderboardRow, TheTopFiveTakeTheirColoursAndLowerRanksKeepTheirs) {
    engine::Engine engine;
    engine::HeadlessDriver driver(engine);
    SceneObject& row = SceneObject::Create("Row");
    auto& item = row.AddComponent<LeaderboardItemController>();
    auto& name = SceneObject::Create("Name").AddComponent<engine::Text>();
    auto& score = SceneObject::Create("Score").AddComponent<engine::Text>();
    item.usernameTxt = name;
    item.scoreTxt = score;
    VantryGames::PlayerLeaderboardData entry;
    entry.SetName("Ann");
    entry.SetBestScore(75);
    const engine::Color colours[] = {{1, 0, 0, 1}, {1, 0.92156863f, 0.015686275f, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}};
    // Ranks start at 1 and the colour table at 0, hence rank - 1. The same row is set up again for
    // each rank, as a pooled row would be, so each call must overwrite the colour left by the one
    // before.
    for (int rank = 1; rank <= 5; ++rank) {
        item.OnSetup(rank, entry);
        EXPECT_EQ(name.color, colours[rank - 1]);
        EXPECT_EQ(score.color, colours[rank - 1]);
    }
    // Rank 6 has no colour of its own. The row was last used for rank 5, so it keeps that colour,
    // colours[4], while its texts do change.
    item.OnSetup(6, entry);
    EXPECT_EQ(name.text, "6. Ann");
    EXPECT_EQ(score.text, "Score: 75");  // whole seconds, not a clock
    EXPECT_EQ(name.color, colours[4]);   // unchanged from the last use
}

// The registry with the leaderboard client, and the view on a canvas.
void BuildFixtureScene(engine::Scene&) {
    SceneObject& registry = SceneObject::Create("Services");
    auto& services = registry.AddComponent<VantryGames::ServicesManager>();
    // The registry's references are wired by hand here, and the view is built afterwards on a
    // canvas of its own. The gameplay scene takes no part in these tests.
    services.scoreManager = registry.AddComponent<VantryGames::ScoreManager>();
    services.leaderboardManager = registry.AddComponent<LeaderboardManager>();
    auto& canvasRect = engine::RectTransform::CreateUiObject("Canvas");
    canvasRect.Owner().AddComponent<engine::Canvas>();
    content::BuildLeaderboardView(canvasRect.GetTransform());
}

// The constructor prepares the server, the store and the scene but loads nothing, so a test can
// fill the board or the store first and then call Open. Members are destroyed in reverse order:
// the driver goes before the engine it refers to, and the engine with its store goes before the
// folder that holds the store's file.
class LeaderboardView : public ::testing::Test {
protected:
    LeaderboardView() {
        // Requests are handled on the server's own thread while the test may replace the board, so
        // both sides take boardMutex.
        server.Routes().Get(std::string("/lb/") + kPublic + "/pipe", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(boardMutex);
            r.set_content(board, "text/plain");
        });
        // An upload is answered with OK but is not added to the board. A newly accepted name
        // therefore stays off the list, and uploads are seen through the recorded request targets
        // instead.
        server.Routes().Get(std::string("/lb/") + kPrivate + "/add-pipe/.*",
                            [](const httplib::Request&, httplib::Response& r) { r.set_content("OK", "text/plain"); });
        server.Routes().Get("/health", [](const httplib::Request&, httplib::Response& r) { r.set_content("up", "text/plain"); });
        server.Start();
        engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
        // A request gives up after one second, well inside the four seconds RunUntil waits by
        // default, so a failed request can still show its result before the test's own limit.
        engine.AddSubsystem(std::make_unique<engine::HttpClient>(engine::HttpSettings{
            .connectTimeoutMilliseconds = 1000, .totalTimeoutMilliseconds = 1000, .maxBodyBytes = 64 * 1024}));
        engine.AddSubsystem(std::make_unique<engine::UiInput>());
        engine.RegisterScene("Fixture", BuildFixtureScene);
    }
    // The scene must be loaded first, because it creates the manager that receives the settings
    // and the view that is looked up. The view pointer belongs to that scene and is good until
    // another load. Call OnShow after this, as Open does not.
    void Open(bool online = true, int maxUser = 100) {
        engine.LoadSceneNow("Fixture");
        driver.RunFrames(1);
        // Offline is played by probing a local port that refuses connections, so no real network
        // is involved. The board's address stays the same in both modes; just the probe decides.
        const std::string probe = online ? server.Url("/health")
                                         : "http://127.0.0.1:" + std::to_string(engine::testing::RefusingLocalPort()) + "/";
        Leaderboard().ApplySettings({server.Origin() + "/lb/", probe, kPrivate, kPublic});
        Leaderboard().maxUser = maxUser;
        view = &*SceneObject::Find("LeaderboardViewPanel")->GetComponent<LeaderboardViewController>();
    }
    void SetBoard(std::string text) {
        std::lock_guard lock(boardMutex);
        board = std::move(text);
    }
    static std::string BoardOf(int entries) {  // "Pb|1000", "Pc|990", ...
        std::string text;
        // Entry 1 is "Pb|1000", entry 3 is "Pd|980" and entry 25 is "Pz|760". More than 25 entries
        // would run past the letter z. The names hold letters alone because the name rule refuses
        // digits.
        for (int i = 1; i <= entries; ++i) text += "P" + std::string(1, static_cast<char>('a' + i)) + "|" + std::to_string(1010 - 10 * i) + "\n";
        return text;
    }
    LeaderboardManager& Leaderboard() { return *VantryGames::ServicesManager::Instance()->LeaderboardManager(); }

    // Frames with a short real pause, as a game runs them, until the condition holds.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(4)) {
        const auto start = std::chrono::steady_clock::now();
        // The condition is tested before the clock, so one that already holds returns true without
        // running a frame, and one met during the last frame still counts.
        while (!condition()) {
            if (std::chrono::steady_clock::now() - start > limit) return false;
            driver.RunFrames(1);
            // Frames on their own would rush past before the server could answer. The pause gives
            // the network threads real time, which is also why the limit is measured on the steady
            // clock and not in frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // For checks that nothing more happens there is no condition to wait for, so this gives late
    // answers a fixed number of frames to arrive.
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            driver.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool Shown(const engine::Ref<SceneObject>& panel) const { return panel.Get()->ActiveInHierarchy(); }
    bool ErrorShown() const { return view->errorTxt.Get()->Owner().ActiveInHierarchy(); }
    int RowsShown() const {
        int shown = 0;
        // The pool may hold rows that are hidden at the moment, so the active ones are counted
        // here and Rows().size() is checked separately where reuse matters.
        for (const auto& row : view->Rows()) shown += row.Get()->Owner().ActiveInHierarchy() ? 1 : 0;
        return shown;
    }
    const LeaderboardItemController& Row(int index) const { return *view->Rows()[static_cast<std::size_t>(index)].Get(); }
    void Tap(const char* objectName) {
        driver.Tap(SceneObject::Find(objectName)->GetComponent<engine::RectTransform>()->RectInScreen().Center());
    }
    void TypeName(const std::string& name) {
        engine::InputField& field = *view->usernameInputField.Get();
        // The field keeps the text of the previous attempt, so it is emptied first. The name is
        // then sent to the UI input and not to the field, which is why the tap must come before
        // the typing.
        field.SetText("");
        Tap("UsernameInputField");
        engine::UiInput::Current()->TypeText(name);
    }
    std::size_t UploadsSeen() const {
        std::size_t uploads = 0;
        // The server's recorded targets show what really went over the wire, whatever the view
        // claims.
        for (const std::string& target : server.Targets()) uploads += target.find("/add-pipe/") != std::string::npos ? 1 : 0;
        return uploads;
    }

    engine::testing::HttpTestServer server;
    std::mutex boardMutex;
    std::string board;
    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
    LeaderboardViewController* view = nullptr;
};

TEST_F(LeaderboardView, OfflineShowsTheOfflinePanelOnly) {
    Open(false);
    view->OnShow();
    ASSERT_TRUE(RunUntil([&] { return Shown(view->noInternetConectionView); }));
    EXPECT_FALSE(Shown(view->setUsernameView));
    EXPECT_FALSE(Shown(view->leaderboardView));
}

TEST_F(LeaderboardView, ANameIsAskedForRefusedOrTakenWithItsMessageAndOnceAcceptedStoredUploadedAndListed) {
    // The lower-case "bob" is there on purpose: it lets a later step show that names are compared
    // with regard to case.
    SetBoard("Ann|50\nbob|40\n");
    Open();
    view->OnShow();
    ASSERT_TRUE(RunUntil([&] { return Shown(view->setUsernameView); }));
    EXPECT_FALSE(Shown(view->leaderboardView));
    EXPECT_FALSE(ErrorShown());

    // The digit breaks the name rule, which needs no server, so the message is expected right
    // after the tap without waiting.
    TypeName("B0b");
    Tap("ConfirmBtn");
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(view->errorTxt.Get()->text, "Please Choose A Different Username !");

    TypeName("Ann");
    Tap("ConfirmBtn");
    // "Ann" passes the rule and has to be looked up on the board, so this message arrives some
    // frames later.
    ASSERT_TRUE(RunUntil([&] { return view->errorTxt.Get()->text == "The Username Already Exists !"; }));
    EXPECT_TRUE(Shown(view->setUsernameView));
    // Neither the refused name nor the taken one may reach the server.
    EXPECT_EQ(UploadsSeen(), 0u);

    TypeName("Bob  ");  // differs from "bob" in case only: free; the spaces are trimmed
    Tap("ConfirmBtn");
    ASSERT_TRUE(RunUntil([&] { return Shown(view->leaderboardView); }));
    EXPECT_FALSE(ErrorShown());
    EXPECT_FALSE(Shown(view->setUsernameView));
    EXPECT_EQ(engine::PlayerStore().GetString(LeaderboardManager::SAVED_USER_NAME_PPK), "Bob");
    // The upload and the list are separate requests with no promised order, so both are awaited
    // together. Two rows are expected, as the board still holds just its first two entries.
    ASSERT_TRUE(RunUntil([&] { return UploadsSeen() == 1 && RowsShown() == 2; }));
    EXPECT_EQ(Row(0).usernameTxt.Get()->text, "1. Ann");
    EXPECT_EQ(Row(1).scoreTxt.Get()->text, "Score: 40");
    EXPECT_EQ(view->localUsernameTxt.Get()->text, "");  // "Bob" is not on the board yet
}

TEST_F(LeaderboardView, RowsAreLimitedByMaxUserPooledAcrossOpeningsAndThePlayersOwnLineIsFilled) {
    SetBoard(BoardOf(25));
    // The store is already there because the constructor added it, so the name can be saved before
    // the view opens. With a name stored, the view goes to the list without asking for one.
    engine::PlayerStore().SetString(LeaderboardManager::SAVED_USER_NAME_PPK, "Pd");  // third on the board
    Open(true, 10);
    view->OnShow();
    ASSERT_TRUE(RunUntil([&] { return RowsShown() == 10; }));
    EXPECT_FALSE(Shown(view->setUsernameView));
    // The wait above ends the moment ten rows are visible. Settling first means that an eleventh
    // row arriving late would still be caught.
    Settle();
    EXPECT_EQ(RowsShown(), 10);
    EXPECT_EQ(view->Rows().size(), 10u);
    EXPECT_EQ(view->localUsernameTxt.Get()->text, "3. Pd");
    // Third place scores 1010 - 10 * 3 = 980.
    EXPECT_EQ(view->localLevelTxt.Get()->text, "Score: 980");
    EXPECT_EQ(Row(0).usernameTxt.Get()->color, (engine::Color{1, 0, 0, 1}));
    const engine::Color templateColour = view->leaderboardItemControlPrefab.Get()->usernameTxt.Get()->color;
    // Index 5 is rank 6, the first without a colour of its own, so it must match the prefab.
    EXPECT_EQ(Row(5).usernameTxt.Get()->color, templateColour);  // rank 6 keeps the row's colour
    // Rows stack down the content one row height apart.
    EXPECT_GT(Row(0).GetComponent<engine::RectTransform>()->RectInScreen().min.y,
              Row(1).GetComponent<engine::RectTransform>()->RectInScreen().min.y);

    Tap("CloseBtn");
    EXPECT_FALSE(view->Owner().ActiveSelf());
    // A negative maximum lifts the limit, so the whole board of 25 is listed on the second
    // opening.
    Leaderboard().maxUser = -1;
    view->Owner().SetActive(true);  // what the gameplay screen's button does before OnShow
    view->OnShow();
    ASSERT_TRUE(RunUntil([&] { return RowsShown() == 25; }));
    EXPECT_EQ(view->Rows().size(), 25u);  // ten reused, fifteen new

    // Twenty-five rows overflow the panel: they scroll, and the last one can be brought up to
    // the viewport's bottom edge.
    Settle();
    auto* scroll = SceneObject::Find("Viewport")->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->MaxOffset(), 0.0f);
    scroll->ScrollTo(scroll->MaxOffset());
    const engine::UiRect viewport = SceneObject::Find("Viewport")->GetComponent<engine::RectTransform>()->RectInScreen();
    const engine::UiRect last = Row(24).GetComponent<engine::RectTransform>()->RectInScreen();
    // Screen y grows upwards, so min.y is the bottom edge. The tolerance of 0.5 absorbs rounding
    // in the layout.
    EXPECT_NEAR(last.min.y, viewport.min.y, 0.5f);
}

TEST_F(LeaderboardView, TheBackKeyClosesTheView) {
    // The fixture has no keyboard of its own, so this test adds one before the scene is opened.
    auto& keys = engine.AddSubsystem(std::make_unique<engine::KeyboardInput>());
    Open(false);
    view->OnShow();
    ASSERT_TRUE(RunUntil([&] { return Shown(view->noInternetConectionView); }));
    keys.PressBack();
    // The key press takes effect in the next frame, so one must run before the check.
    driver.RunFrames(1);
    EXPECT_FALSE(view->Owner().ActiveSelf());
}

}  // namespace
