// Reading tuning files: each key's value checked on its own, every problem one "tuning:" line
// naming the key, a file that is no tuning file one line and all defaults, and the assets
// folder's file read as safely as the drop-in models.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "content/tuning/TuningFile.h"
#include "engine/core/Log.h"
#include "tests/content/AssetTestFiles.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

using content::tuning::ParseTuning;
using content::tuning::Tuning;

// Keeps the captured lines that hold "tuning: ", in the order they were logged, so other log
// output does not disturb the comparisons. The tests compare whole lines, so wording, count and
// order all matter.
std::vector<std::string> TuningLines(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines()) {
        if (line.find("tuning: ") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

TEST(TuningFile, GoodKeysAreTakenAndEachBadOneIsOneLineNamingItWhileItKeepsItsDefault) {
    engine::LogCapture log;
    // Fourteen entries: the first four are good and the other ten each break one rule, among them
    // an unknown name, a fraction where a whole number is wanted, text for a number, values above
    // and below a range, a colour of two channels and a boolean.
    const Tuning tuning = ParseTuning(R"({
        "carSpeed": 30,
        "firstPathNumber": 8,
        "coinToUpgradeHealth": 1000000000,
        "groundColor.1": [1, 0.5, 0],
        "carSped": 31,
        "minCarOnOnePath": 2.5,
        "maxCarOnOnePath": "3",
        "coinFrequency": 1.5,
        "survivingTime": 0,
        "rewardHours": -1,
        "carBurningColor": [0.1, 0.2],
        "carFlashingColor": [0.1, 0.2, 2],
        "healthFrequency": true,
        "minCarDistance": 1e300
    })", "tuning.json");

    // Fatal, because the next line dereferences the result; a key that was refused is not found.
    ASSERT_TRUE(tuning.Find("carSpeed"));
    EXPECT_EQ(tuning.Find("carSpeed")->number, 30.0);
    EXPECT_EQ(tuning.Find("firstPathNumber")->number, 8.0);
    EXPECT_EQ(tuning.Find("coinToUpgradeHealth")->number, 1e9) << "the top of a range is inside it";
    ASSERT_TRUE(tuning.Find("groundColor.1"));
    // The file gives three channels; the alpha of 1 is filled in by the parser.
    EXPECT_EQ(tuning.Find("groundColor.1")->colour, (engine::Color{1.0f, 0.5f, 0.0f, 1.0f}));
    // Ten of the fourteen entries were refused, so only the four good ones count.
    EXPECT_EQ(tuning.SetCount(), 4u) << "nothing refused is set";

    // In the file's order.
    const std::vector<std::string> expected = {
        "tuning: \"carSped\" in tuning.json is not a tuning key; it is left out (the README's Tuning table lists the keys)",
        "tuning: minCarOnOnePath in tuning.json wants a whole number from 0 to 6, got 2.5; it keeps its default 1",
        "tuning: maxCarOnOnePath in tuning.json wants a whole number from 0 to 6, got the text \"3\"; it keeps its default 3",
        "tuning: coinFrequency in tuning.json is 1.5, out of its range 0 to 1; it keeps its default 0.5",
        "tuning: survivingTime in tuning.json is 0, out of its range 1 to 100000; it keeps its default 30",
        "tuning: rewardHours in tuning.json is -1, out of its range 0 to 720; it keeps its default 6",
        "tuning: carBurningColor in tuning.json wants a colour [red, green, blue], each from 0 to 1, got a list; it keeps "
        "its default [0.0, 0.0, 0.0]",
        "tuning: carFlashingColor in tuning.json has a channel of 2, out of its range 0 to 1; it keeps its default "
        "[1.0, 1.0, 1.0]",
        "tuning: healthFrequency in tuning.json wants a number from 0 to 1, got true; it keeps its default 0.15",
        "tuning: minCarDistance in tuning.json is 1e+300, out of its range 0 to 1000; it keeps its default 50.0",
    };
    EXPECT_EQ(TuningLines(log), expected);
}

// Unlike a bad value, which costs only its own key, a problem with the file as a whole drops
// everything: several cases hold a good carSpeed of 30 and still end with nothing set. The object
// itself counts as a level, so "x" with four nested lists makes five, one more than the 4 allowed.
TEST(TuningFile, AFileThatIsNoTuningFileIsOneLineAndEveryKeyKeepsItsDefault) {
    struct Case {
        std::string text;
        std::string line;
    };
    // 50000 opening and 50000 closing brackets. The case below takes 30000 from each end, which is
    // balanced and 60000 bytes long, under the 65536 limit, so it is the depth and not the size
    // that gets it refused.
    const std::string deep = std::string(100000 / 2, '[') + std::string(100000 / 2, ']');
    // Valid JSON apart from its length: the padding is whitespace inside the object, so only the
    // size check can refuse it.
    const std::string large = "{\"carSpeed\": 30" + std::string(content::tuning::kMaxTuningFileBytes, ' ') + "}";
    const std::vector<Case> cases = {
        {"carSpeed = 30", "tuning: t.json is not JSON (an error at byte 1); every value keeps its default"},
        {"", "tuning: t.json is not JSON (an error at byte 1); every value keeps its default"},
        {"{\"carSpeed\": 30,}", "tuning: t.json is not JSON (an error at byte 17); every value keeps its default"},
        {"{\"carSpeed\": 1e400}", "tuning: t.json is not JSON (an error at byte 18); every value keeps its default"},
        {"[{\"carSpeed\": 30}]", "tuning: t.json holds a list, not an object of keys; every value keeps its default"},
        {"30", "tuning: t.json holds a number, not an object of keys; every value keeps its default"},
        {"{\"carSpeed\": 30, \"x\": [[[[1]]]]}", "tuning: t.json nests values deeper than 4 levels; every value keeps its default"},
        {deep.substr(0, 30000) + deep.substr(deep.size() - 30000),
         "tuning: t.json nests values deeper than 4 levels; every value keeps its default"},
        {large, "tuning: t.json holds " + std::to_string(large.size()) +
                    " bytes, more than the 65536 a tuning file may; every value keeps its default"},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because some cases run to tens of thousands of bytes.
        SCOPED_TRACE(c.text.substr(0, 40));
        // A new capture for each case, so the comparison below sees that case's line alone.
        engine::LogCapture log;
        const Tuning tuning = ParseTuning(c.text, "t.json");
        EXPECT_EQ(tuning.SetCount(), 0u);
        EXPECT_EQ(TuningLines(log), std::vector<std::string>{c.line});
    }
}

TEST(TuningFile, AFileOfManyBadKeysLogsABoundedNumberOfLines) {
    std::string text = "{";
    // 5000 unknown keys come to roughly 54000 bytes, which stays under the file size limit, so the
    // keys are really parsed. The good key goes last to show that reading continues after the line
    // limit is reached.
    for (int i = 0; i < 5000; ++i) text += "\"k" + std::to_string(i) + "\": 1,";
    text += "\"carSpeed\": 20}";
    engine::LogCapture log;
    const Tuning tuning = ParseTuning(text, "t.json");
    EXPECT_EQ(tuning.Find("carSpeed")->number, 20.0);
    const std::vector<std::string> lines = TuningLines(log);
    // The one extra line is the summary. With 5000 problems and 4980 reported as not shown, 20 are
    // logged one by one.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(content::tuning::kMaxTuningProblemLines) + 1);
    EXPECT_EQ(lines.back(), "tuning: 4980 more problems in t.json are not shown");
}

TEST(TuningFile, AHostileKeyNameIsShownCutShortAndWithoutControlBytes) {
    engine::LogCapture log;
    // The doubled backslashes reach the parser as JSON escapes, so the first key really contains a
    // newline and a bell byte. The second is 39 letters and a two-byte character, 41 bytes in all,
    // which puts the 40-byte cut in the middle of that character.
    ParseTuning("{\"bad\\nkey\\u0007" + std::string(100, 'x') + "\": 1, \"" + std::string(39, 'a') + "\u00e9\": 1}", "t.json");
    const std::vector<std::string> lines = TuningLines(log);
    ASSERT_EQ(lines.size(), 2u);
    // Each control byte becomes a question mark: "bad?key?" is 8 characters, and 32 of the 100 x's
    // fill the name up to 40 before the dots.
    EXPECT_EQ(lines[0], "tuning: \"bad?key?" + std::string(32, 'x') + "...\" in t.json is not a tuning key; it is left "
                        "out (the README's Tuning table lists the keys)");
    EXPECT_EQ(lines[1], "tuning: \"" + std::string(39, 'a') + "...\" in t.json is not a tuning key; it is left out "
                        "(the README's Tuning table lists the keys)")
        << "a two-byte character across the cut is left out whole";
}

// Gives the tests a temporary folder with the assets folder's path inside it. Assets() only names
// that path; a test that needs the folder creates it, which lets the first test cover a missing
// one.
class AssetsTuningTest : public ::testing::Test {
protected:
    std::filesystem::path Assets() { return folder.File("assets"); }
    engine::testing::TemporaryFolder folder;
};

TEST_F(AssetsTuningTest, NoFolderOrNoFileIsSilentlyNoTuning) {
    engine::LogCapture log;
    // The folder does not exist yet here; the second call finds it there but empty.
    EXPECT_EQ(content::tuning::LoadAssetsTuning(Assets()).SetCount(), 0u);
    std::filesystem::create_directories(Assets());
    EXPECT_EQ(content::tuning::LoadAssetsTuning(Assets()).SetCount(), 0u);
    // Checks every captured line, not just the tuning ones: playing without a tuning file is
    // normal and must log nothing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AssetsTuningTest, TheFileInTheAssetsFolderIsRead) {
    std::filesystem::create_directories(Assets());
    tests::WriteText(Assets() / "tuning.json", R"({"carSpeed": 22.5, "nope": 1})");
    engine::LogCapture log;
    const Tuning tuning = content::tuning::LoadAssetsTuning(Assets());
    EXPECT_EQ(tuning.Find("carSpeed")->number, 22.5);
    // The message names the file as assets/tuning.json, not by its full temporary path, and the
    // bad key leaves carSpeed set.
    EXPECT_EQ(TuningLines(log), std::vector<std::string>{"tuning: \"nope\" in assets/tuning.json is not a tuning key; it is "
                                                         "left out (the README's Tuning table lists the keys)"});
}

// A FIFO would hold the start-up until something wrote to it; a link could read any file.
TEST_F(AssetsTuningTest, AFifoALinkOutOfTheFolderAndAnOversizedFileAreRefusedWithOneLine) {
    std::filesystem::create_directories(Assets());
    const std::filesystem::path outside = folder.File("outside.json");
    // A valid tuning file, so following the link would set one key and fail the count of 0 below.
    tests::WriteText(outside, R"({"carSpeed": 30})");
    struct Case {
        std::string name;
        // A plain function pointer is enough because the lambdas capture nothing; the outside file
        // is passed in, and only the link case uses it.
        void (*make)(const std::filesystem::path& file, const std::filesystem::path& outside);
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"fifo", [](const auto& file, const auto&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
        {"link", [](const auto& file, const auto& out) { std::filesystem::create_symlink(out, file); },
         "is a link out of the assets folder"},
        {"large", [](const auto& file, const auto&) {
             // 15 bytes before the padding, 65536 spaces and the closing brace make the 65552
             // bytes the expected message names.
             tests::WriteText(file, "{\"carSpeed\": 30" + std::string(content::tuning::kMaxTuningFileBytes, ' ') + "}");
         }, "holds 65552 bytes, more than the 65536 an asset may read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = Assets() / "tuning.json";
        // Clears what the previous case left, since neither a FIFO nor a link can be created over
        // an existing name. Removing a link leaves its target in place, and on the first round
        // there is simply nothing to remove.
        std::filesystem::remove(file);
        c.make(file, outside);
        engine::LogCapture log;
        // Run aside, so that a read that blocks fails the test instead of hanging it.
        auto loaded = std::async(std::launch::async, [&] { return content::tuning::LoadAssetsTuning(Assets()); });
        ASSERT_EQ(loaded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(loaded.get().SetCount(), 0u);
        EXPECT_EQ(TuningLines(log),
                  std::vector<std::string>{"tuning: 'tuning.json' " + c.reason + "; every value keeps its default"});
    }
}

// A file named directly is treated differently from the one in the assets folder: a link is
// followed wherever it leads, and a failure comes back as an empty optional with the reason in the
// error string.
TEST_F(AssetsTuningTest, ANamedFileFollowsLinksAndAMissingOrUnreadableOneSaysWhy) {
    const std::filesystem::path real = folder.File("real.json");
    tests::WriteText(real, R"({"carSpeed": 33})");
    const std::filesystem::path link = folder.File("link.json");
    std::filesystem::create_symlink(real, link);
    std::string error;
    const std::optional<Tuning> linked = content::tuning::LoadTuningFile(link, &error);
    ASSERT_TRUE(linked) << error;
    EXPECT_EQ(linked->Find("carSpeed")->number, 33.0);

    const std::filesystem::path missing = folder.File("missing.json");
    EXPECT_FALSE(content::tuning::LoadTuningFile(missing, &error));
    // A missing file is an error here, while LoadAssetsTuning passes over it silently. The text
    // starts with the full path as given, so the caller can tell which file was meant.
    EXPECT_EQ(error, missing.string() + ": no such file");
    const std::filesystem::path directory = folder.File("a-folder");
    std::filesystem::create_directories(directory);
    // The same string is passed again, so the exact comparison below also shows that the earlier
    // message is replaced, not added to.
    EXPECT_FALSE(content::tuning::LoadTuningFile(directory, &error));
    EXPECT_EQ(error, directory.string() + ": 'a-folder' is not a regular file");
}

}  // namespace
