/*
 * Tests the choice of cache folder, path joining, and reading and writing whole files, against
 * real files, FIFOs, links and devices. Failures come back as results that carry a text, so the
 * tests compare the message as well as the outcome, then look at the disk to see that refused
 * targets kept their type and that no extra file stayed behind. The cache folder depends on state
 * shared by the whole process, the environment and SetCacheFolder, so tests put back what they
 * change.
 */
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace engine {
namespace {

using testing::TemporaryFolder;

// Sets (or, with nullptr, removes) an environment variable for one scope.
class ScopedEnvironment {
public:
    // Copies the old value before changing it, because the pointer from getenv may stop being
    // valid after setenv. A variable that was not set leaves previous_ empty, which is distinct
    // from one set to an empty string.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Removes the variable if it did not exist before, instead of leaving it set to an empty
    // string.
    ~ScopedEnvironment() { previous_ ? setenv(name_, previous_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// An absolute XDG_CACHE_HOME wins; an empty or relative one counts as unset and HOME is used, with
// .cache added. With neither variable set, the folder goes under the system's temporary directory.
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
        // Both guards end with the loop pass, so no case sees the variables of the one before.
        ScopedEnvironment xdg("XDG_CACHE_HOME", c.xdgCacheHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(DefaultCacheFolder(), c.expected) << (c.xdgCacheHome ? c.xdgCacheHome : "(unset)");
    }
}

TEST(Files, TheCacheFolderIsCreatedWhenAskedForAndTheSettingCanBeCleared) {
    TemporaryFolder folder;
    const std::filesystem::path chosen = folder.Path() / "a" / "b";
    SetCacheFolder(chosen);
    // Setting the folder only records it; the directory appears when CacheFolder() is called.
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(CacheFolder(), chosen.string());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));

    // The path string lives only until the end of this statement, which is enough because setenv
    // copies the value.
    ScopedEnvironment xdg("XDG_CACHE_HOME", (folder.Path() / "xdg").c_str());
    // An empty path brings back the default lookup, and it also keeps the folder chosen above from
    // reaching later tests.
    SetCacheFolder({});
    EXPECT_EQ(CacheFolder(), (folder.Path() / "xdg" / "swerve").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "xdg" / "swerve"));
}

TEST(Files, JoiningPutsOneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(JoinPath("/cache/swerve", "Screenshot.png"), "/cache/swerve/Screenshot.png");
    EXPECT_EQ(JoinPath("/cache/swerve/", "Screenshot.png"), "/cache/swerve/Screenshot.png");
    EXPECT_EQ(JoinPath("", "Screenshot.png"), "Screenshot.png");
    // An absolute name replaces the folder altogether, as std::filesystem's own / operator does.
    EXPECT_EQ(JoinPath("/cache", "/etc/other"), "/etc/other");
}

TEST(Files, AWholeFileIsWrittenReplacedAndReadBackByteForByte) {
    TemporaryFolder folder;
    const auto path = folder.File("data.bin");
    std::vector<std::uint8_t> binary(100'000);
    // 7 is odd, so the pattern runs through all 256 byte values, including zero and line ends,
    // which a text-mode or string-based copy could damage.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(WriteWholeFile(path, binary));
    EXPECT_EQ(ReadWholeFile(path).bytes, binary);
    ASSERT_TRUE(WriteWholeFile(path, Bytes("short")));  // a shorter file leaves no tail behind
    EXPECT_EQ(ReadWholeFile(path).bytes, Bytes("short"));
    ASSERT_TRUE(WriteWholeFile(path, {}));
    const FileBytes empty = ReadWholeFile(path);
    // An empty file is a successful read, so callers must test the result itself and not the
    // number of bytes.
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
    // The parent of this path is a regular file, so the write cannot even start. The reason comes
    // from the system, so only the part before it is compared.
    const FileResult underAFile = WriteWholeFile(kept / "child.txt", Bytes("x"));
    EXPECT_NE(underAFile.error.find("files: cannot write " + (kept / "child.txt").string() + ": "), std::string::npos);
    EXPECT_EQ(ReadWholeFile(kept).bytes, Bytes("kept"));
}

// Writing renames a finished temporary file over the name, which would swap a device, a FIFO
// or a folder for a file: each is refused and left as it was.
TEST(Files, AWriteRefusesEverythingButARegularFileOrANewName) {
    TemporaryFolder folder;
    const auto fifo = folder.File("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto linkToDevice = folder.File("null.png");
    std::filesystem::create_symlink("/dev/null", linkToDevice);
    const auto subfolder = folder.File("shots");
    std::filesystem::create_directory(subfolder);
    const auto linkToFolder = folder.File("shots-link");
    std::filesystem::create_symlink(subfolder, linkToFolder);
    // The reason describes what the name leads to, while keptAs is the type of the name itself. A
    // link to a device is thus refused as a device but must still be a link afterwards.
    struct Case {
        std::filesystem::path target;
        const char* reason;
        std::filesystem::file_type keptAs;
    };
    for (const Case& c : {Case{fifo, "it is a FIFO", std::filesystem::file_type::fifo},
                          Case{linkToDevice, "it is a device", std::filesystem::file_type::symlink},
                          Case{"/dev/full", "it is a device", std::filesystem::file_type::character},
                          Case{subfolder, "it is a folder", std::filesystem::file_type::directory},
                          Case{linkToFolder, "it is a folder", std::filesystem::file_type::symlink}}) {
        SCOPED_TRACE(c.target.string());
        const FileResult written = WriteWholeFile(c.target, Bytes("png"));
        EXPECT_EQ(written.error, "files: cannot write " + c.target.string() + ": " + c.reason);
        // symlink_status does not follow links, so a link that had been replaced by a file would
        // be noticed.
        EXPECT_EQ(std::filesystem::symlink_status(c.target).type(), c.keptAs);
        // The same reason can be had without trying to write.
        EXPECT_EQ(ReplaceableFileProblem(c.target), c.reason);
    }
    EXPECT_EQ(ReplaceableFileProblem(folder.File("new.png")), "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
    // The four are the FIFO, the subfolder and the two links. Asking about new.png did not create
    // it.
    EXPECT_EQ(names.size(), 4u) << "no temporary file is left behind";

    // A link to a regular file is a regular file to replace: the link gives way to the new file.
    const auto real = folder.File("real.png");
    ASSERT_TRUE(WriteWholeFile(real, Bytes("old")));
    const auto linkToFile = folder.File("link.png");
    std::filesystem::create_symlink(real, linkToFile);
    EXPECT_TRUE(WriteWholeFile(linkToFile, Bytes("new")));
    EXPECT_EQ(ReadWholeFile(linkToFile).bytes, Bytes("new"));
}

// A FIFO under the temporary name would hold the open for ever; a fresh name is used instead.
TEST(Files, AWriteNeverOpensWhatAlreadyHasItsTemporaryName) {
    TemporaryFolder folder;
    const auto target = folder.File("shot.png");
    // This is the target's name with ".partial" added, the name a write would otherwise use for
    // its temporary file.
    const auto stale = folder.File("shot.png.partial");
    ASSERT_EQ(::mkfifo(stale.c_str(), 0600), 0);
    ASSERT_TRUE(WriteWholeFile(target, Bytes("png")));
    EXPECT_EQ(ReadWholeFile(target).bytes, Bytes("png"));
    // The entry in the way is left as it was, neither opened nor removed.
    EXPECT_EQ(std::filesystem::symlink_status(stale).type(), std::filesystem::file_type::fifo);
}

// A read opens without blocking and takes regular files only: a FIFO no one writes would
// otherwise hang the caller.
TEST(Files, AReadRefusesFifosAndDevicesAtOnce) {
    TemporaryFolder folder;
    const auto fifo = folder.File("pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never reaches an end, so the type has to be checked before any bytes are read.
    for (const auto& [path, reason] : {std::pair<std::filesystem::path, std::string>{fifo, "it is a FIFO"},
                                       {"/dev/zero", "it is a device"},
                                       {folder.Path(), "it is a folder"}}) {
        EXPECT_EQ(ReadWholeFile(path).error, "files: cannot read " + path.string() + ": " + reason);
    }
}

}  // namespace
}  // namespace engine
