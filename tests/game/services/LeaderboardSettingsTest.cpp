/*
 * Checks how the leaderboard settings are read from a file, parsed from text and located on disk.
 * Load and Parse both hand back a variant holding either the settings or an error string, so a
 * test first asks which of the two it got and then looks inside. The file tests work in a
 * temporary folder, the parsing test passes its text straight in, and the path test changes only
 * environment variables. Errors are matched by fragments of their text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "game/services/LeaderboardSettings.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

namespace VantryGames {
namespace {

// Mixes both letter cases, digits, an underscore and a hyphen in 44 characters, so the well-formed
// case also proves that each of these is accepted.
constexpr const char* kPrivate = "Priv_ate-Code_0123456789abcdefghijklmnopqrst";
constexpr const char* kPublic = "0123456789abcdef01234567";

// The values are pasted in without JSON escaping, so a quote or backslash in an argument would
// change the document's structure and not just the value.
std::string SettingsJson(const std::string& baseUrl = "http://127.0.0.1:8080/lb/",
                         const std::string& privateCode = kPrivate) {
    return R"({"baseUrl": ")" + baseUrl + R"(", "probeUrl": "http://127.0.0.1:8080/health", "privateCode": ")" +
           privateCode + R"(", "publicCode": ")" + kPublic + R"("})";
}

TEST(LeaderboardSettings, AWellFormedFileGivesAllFourValues) {
    engine::testing::TemporaryFolder folder;
    engine::testing::WriteBytes(folder.File("leaderboard.json"), SettingsJson());
    auto loaded = LeaderboardSettings::Load(folder.File("leaderboard.json"));
    const auto* settings = std::get_if<LeaderboardSettings>(&loaded);
    // The streamed std::get runs only when the assertion fails, which is when the variant holds
    // the error; on success it would throw.
    ASSERT_NE(settings, nullptr) << std::get<std::string>(loaded);
    EXPECT_EQ(settings->baseUrl, "http://127.0.0.1:8080/lb/");
    EXPECT_EQ(settings->probeUrl, "http://127.0.0.1:8080/health");
    EXPECT_EQ(settings->privateCode, kPrivate);
    EXPECT_EQ(settings->publicCode, kPublic);
}

TEST(LeaderboardSettings, AMissingFileIsAClearErrorNamingThePath) {
    engine::testing::TemporaryFolder folder;
    auto loaded = LeaderboardSettings::Load(folder.File("absent.json"));
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    const std::string& error = std::get<std::string>(loaded);
    EXPECT_NE(error.find(folder.File("absent.json").string()), std::string::npos) << error;
    // It says what to write, for an installed game, and what writes it, in the source tree.
    EXPECT_NE(error.find("baseUrl, probeUrl, privateCode and publicCode"), std::string::npos) << error;
    EXPECT_NE(error.find("start-leaderboard.sh"), std::string::npos) << error;
}

// The settings file is outside input: a FIFO, a device or a folder under its name is refused at
// once (a FIFO no one writes held the start-up for ever), and so is a file too big to be one.
TEST(LeaderboardSettings, OnlyASmallRegularFileIsReadAndNothingElseIsWaitedOn) {
    engine::testing::TemporaryFolder folder;
    const auto fifo = folder.File("fifo.json");
    // Mode 0600 gives the owner full access, so the refusal cannot come from permissions. No one
    // opens the other end, so a plain blocking open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = folder.File("big.json");
    // The 65,537 spaces alone are one byte over the limit. Leading spaces are legal JSON and valid
    // settings follow, so the size is the only ground for refusal.
    engine::testing::WriteBytes(big, std::string(64 * 1024 + 1, ' ') + SettingsJson());
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    // /dev/zero never reaches an end when read and reports no useful size, so the kind of file has
    // to be checked as well as its length.
    for (const Case& c : {Case{fifo, "is not a regular file"}, Case{"/dev/zero", "is not a regular file"},
                          Case{folder.Path(), "is not a regular file"}, Case{big, "is over 64 KiB"}}) {
        auto loaded = LeaderboardSettings::Load(c.file);
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << c.file;
        const std::string& error = std::get<std::string>(loaded);
        EXPECT_NE(error.find("settings file " + c.file.string() + " " + c.reason), std::string::npos) << error;
    }
}

TEST(LeaderboardSettings, BadContentIsRefusedWithAReasonThatNeverQuotesACode) {
    struct Case {
        std::string json;
        const char* reason;
    };
    // The first text breaks off inside an open string, with the marker SECRET as its last
    // characters. The cases built by SettingsJson spoil one argument each and carry the valid
    // public code, which gives the check for a quoted public code something to catch.
    const Case cases[] = {
        {R"({"baseUrl": "http://h/lb/", "privateCode": ")" + std::string(kPrivate) + "SECRET", "not valid JSON"},
        {"[1, 2]", "one JSON object"},
        {R"({"baseUrl": "http://h/lb/", "probeUrl": "http://h/", "privateCode": "SECRETx"})", "\"publicCode\" is missing"},
        {R"({"baseUrl": "http://h/lb/", "probeUrl": "http://h/", "privateCode": 7, "publicCode": "ab"})",
         "\"privateCode\" must be a text"},
        {SettingsJson("ftp://h/lb/"), "\"baseUrl\" must be an http:// or https:// address"},
        {SettingsJson("http://h/l b/"), "\"baseUrl\" must not hold spaces"},
        {SettingsJson("http://h/lb/", "SECRET/../x?y"), "\"privateCode\" may hold only letters"},
        {SettingsJson("http://h/lb/", ""), "\"privateCode\" must be 1 to 128 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto parsed = LeaderboardSettings::Parse(c.json);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        const std::string& error = std::get<std::string>(parsed);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // This bites in the cases whose private code holds the marker; a parser message that
        // echoes the text near the fault would fail here.
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
        EXPECT_EQ(error.find(kPublic), std::string::npos) << error;
    }
}

TEST(LeaderboardSettings, TheDefaultPathFollowsXdgDataHomeThenHome) {
    {
        // The inner block ends this override before the loop below gives the same variable other
        // values.
        ScopedEnvironment xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(LeaderboardSettings::DefaultPath(), "/data/xdg/swerve/leaderboard.json");
    }
    ScopedEnvironment home("HOME", "/home/player");
    // Null, empty and relative values must all fall back to HOME. The cast gives the braced list a
    // single element type, without which it would not compile.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/ignored"}) {
        ScopedEnvironment xdg("XDG_DATA_HOME", xdgValue);
        EXPECT_EQ(LeaderboardSettings::DefaultPath(), "/home/player/.local/share/swerve/leaderboard.json");
    }
}

}  // namespace
}  // namespace VantryGames
