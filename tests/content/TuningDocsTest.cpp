// The README's tuning table and docs/tuning.example.json are renderings of the key list: they
// fail here as soon as the list changes without them (cmake --build ... --target tuning-docs).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/tuning/TuningDocs.h"
#include "content/tuning/TuningFile.h"
#include "engine/core/Log.h"

namespace {

// Binary mode keeps line endings as they are, so the tests compare the file byte for byte. A file
// that cannot be opened is a non-fatal failure, since gtest's ASSERT macros need a function
// returning void; the caller then goes on with an empty string.
std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(SWERVE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char* kHowToFix = "run: cmake --build <build folder> --target tuning-docs";

TEST(TuningDocs, TheReadmesTableIsTheKeyListsRendering) {
    const std::string readme = ReadSourceFile("README.md");
    std::string why;
    // Renders the table into the README's own text, which must come back unchanged if the table is
    // current.
    const auto rendered = content::tuning::WithTuningTable(readme, &why);
    ASSERT_TRUE(rendered) << why;
    EXPECT_EQ(*rendered, readme) << kHowToFix;
    // Pins the row format itself: the comparison above would still pass if the format changed and
    // the README was regenerated with it.
    EXPECT_NE(readme.find("| `carSpeed` | `15.0` | 0 to 80 |"), std::string::npos) << "one row as a studio reads it";
}

TEST(TuningDocs, TheExampleFileHoldsEveryKeyAtItsDefault) {
    const std::string example = ReadSourceFile("docs/tuning.example.json");
    EXPECT_EQ(example, content::tuning::TuningExampleJson()) << kHowToFix;
    engine::LogCapture log;
    const content::tuning::Tuning tuning = content::tuning::ParseTuning(example, "tuning.example.json");
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // Walks the key list, not the file, so a key the example lacks fails too.
    for (const content::tuning::TuningKey& key : content::tuning::TuningKeys()) {
        const auto value = tuning.Find(key.name);
        ASSERT_TRUE(value) << key.name;
        EXPECT_EQ(value->number, key.Default().number) << key.name;
        EXPECT_EQ(value->colour, key.Default().colour) << key.name;
    }
}

TEST(TuningDocs, AReadmeWithoutTheMarkersIsRefusedSayingWhichLinesItNeeds) {
    std::string why;
    EXPECT_FALSE(content::tuning::WithTuningTable("# A readme\n", &why));
    EXPECT_NE(why.find(std::string(content::tuning::kReadmeTableBegin)), std::string::npos);
    // Both markers are there but in the wrong order, which must be refused as well.
    const std::string reversed = std::string(content::tuning::kReadmeTableEnd) + "\n" +
                                 std::string(content::tuning::kReadmeTableBegin) + "\n";
    EXPECT_FALSE(content::tuning::WithTuningTable(reversed, &why));
}

}  // namespace
