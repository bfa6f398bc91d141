#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace engine {
namespace {

using testing::TemporaryFolder;

// Sets (or, with nullptr, removes) an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { previous_ ? setenv(name_, previous_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Files, TheDefaultCacheFolderFollowsXdgThenHomeThenTheTemporaryDirectory) {
    const struct {
        const char* xdgCacheHome;
        const char* home;
        std::filesystem::path expected;
    } cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me/swerve"},
        {"relative/cache", "/home/me", "/home/me/.cache/swerve"},  // a relative XDG path is ignored
        {"", "/home/me", "/home/me/.cache/swerve"},
        {nullptr, "/home/me", "/home/me/.cache/swerve"},
        {nullptr, nullptr, std::filesystem::temp_directory_path() / "swerve-cache"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment xdg("XDG_CACHE_HOME", c.xdgCacheHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(DefaultCacheFolder(), c.expected) << (c.xdgCacheHome ? c.xdgCacheHome : "(unset)");
    }
}

TEST(Files, TheCacheFolderIsCreatedWhenAskedForAndTheSettingCanBeCleared) {
    TemporaryFolder folder;
    const std::filesystem::path chosen = folder.Path() / "a" / "b";
    SetCacheFolder(chosen);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(CacheFolder(), chosen.string());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));

    ScopedEnvironment xdg("XDG_CACHE_HOME", (folder.Path() / "xdg").c_str());
    SetCacheFolder({});
    EXPECT_EQ(CacheFolder(), (folder.Path() / "xdg" / "swerve").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "xdg" / "swerve"));
}

TEST(Files, JoiningPutsOneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(JoinPath("/cache/swerve", "Screenshot.png"), "/cache/swerve/Screenshot.png");
    EXPECT_EQ(JoinPath("/cache/swerve/", "Screenshot.png"), "/cache/swerve/Screenshot.png");
    EXPECT_EQ(JoinPath("", "Screenshot.png"), "Screenshot.png");
    EXPECT_EQ(JoinPath("/cache", "/etc/other"), "/etc/other");
}

TEST(Files, AWholeFileIsWrittenReplacedAndReadBackByteForByte) {
    TemporaryFolder folder;
    const auto path = folder.File("data.bin");
    std::vector<std::uint8_t> binary(100'000);
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(WriteWholeFile(path, binary));
    EXPECT_EQ(ReadWholeFile(path).bytes, binary);
    ASSERT_TRUE(WriteWholeFile(path, Bytes("short")));  // a shorter file leaves no tail behind
    EXPECT_EQ(ReadWholeFile(path).bytes, Bytes("short"));
    ASSERT_TRUE(WriteWholeFile(path, {}));
    const FileBytes empty = ReadWholeFile(path);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_EQ(testing::FolderContents(folder.Path()).size(), 1u);  // no temporary file left beside it
}

TEST(Files, FailuresComeBackAsTextNamingTheFileAndTheReason) {
    TemporaryFolder folder;
    const FileBytes missing = ReadWholeFile(folder.File("missing.png"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, "files: cannot read " + folder.File("missing.png").string() + ": No such file or directory");

    EXPECT_FALSE(ReadWholeFile(folder.Path()));
    const FileResult intoFolder = WriteWholeFile(folder.Path(), Bytes("x"));
    EXPECT_NE(intoFolder.error.find("it is a folder"), std::string::npos) << intoFolder.error;

    const auto kept = folder.File("kept.txt");
    ASSERT_TRUE(WriteWholeFile(kept, Bytes("kept")));
    const FileResult underAFile = WriteWholeFile(kept / "child.txt", Bytes("x"));
    EXPECT_NE(underAFile.error.find("files: cannot write " + (kept / "child.txt").string() + ": "), std::string::npos);
    EXPECT_EQ(ReadWholeFile(kept).bytes, Bytes("kept"));
}

}  // namespace
}  // namespace engine
