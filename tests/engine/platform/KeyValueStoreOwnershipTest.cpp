// Who may write a store file: one running game per file, and nobody when the file or its folder
// is read-only. The other cases run in memory, say so once, and leave the file as it was.
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using testing::FolderContents;
using testing::StoredValueText;
using testing::TemporaryFolder;

// A child process's end of two pipes: it reports on one and waits for word on the other.
struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    Pipe() {
        int ends[2];
        if (pipe(ends) == 0) {
            readEnd = ends[0];
            writeEnd = ends[1];
        }
    }
    ~Pipe() {
        if (readEnd >= 0) close(readEnd);
        if (writeEnd >= 0) close(writeEnd);
    }
};

void WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

std::string ReadUntilClosed(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

char ReadOneByte(int fd) {
    char byte = 0;
    return read(fd, &byte, 1) == 1 ? byte : '\0';
}

int WaitForExit(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class KeyValueStoreOwnershipTest : public ::testing::Test {
protected:
    TemporaryFolder folder_;
    std::filesystem::path storePath_ = folder_.File("store.sqlite");
};

TEST_F(KeyValueStoreOwnershipTest, ASecondGameOnTheFolderRunsInMemoryAndTheFirstGamesCoinsNeverGoBack) {
    { KeyValueStore(storePath_).SetInt("VANTRY_COINS", 1000); }
    Pipe report;   // child -> test: 'r' once it owns the store
    Pipe goAhead;  // test -> child: closed when the child may finish
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The first game: picks up coins and commits them frame after frame. No assertions here.
        KeyValueStore store(storePath_);
        if (!store.IsPersistent()) _exit(3);
        store.SetInt("VANTRY_COINS", 1300);
        store.CommitPending();
        WriteAll(report.writeEnd, "r");
        close(goAhead.writeEnd);
        ReadOneByte(goAhead.readEnd);  // returns when the test closes its end
        store.SetInt("VANTRY_COINS", 1310);
        _exit(store.Save() ? 0 : 4);
    }
    close(report.writeEnd);
    report.writeEnd = -1;
    ASSERT_EQ(ReadOneByte(report.readEnd), 'r');

    {
        // The second game on the same folder sees the lock at once, without waiting on it.
        LogCapture log;
        KeyValueStore second(storePath_);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].rfind("store: " + storePath_.string() + " is in use by another running game", 0), 0u)
            << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("in-memory store for this session"), std::string::npos);
        EXPECT_FALSE(second.IsPersistent());
        EXPECT_FALSE(second.HasKey("VANTRY_COINS"));  // nothing is read from a file it does not own
        second.SetInt("VANTRY_COINS", 1040);          // its own balance, which must not land on disk
        second.CommitPending();
        EXPECT_FALSE(second.Save());
    }
    EXPECT_EQ(StoredValueText(storePath_, "VANTRY_COINS"), "1300");

    close(goAhead.writeEnd);
    goAhead.writeEnd = -1;
    ASSERT_EQ(WaitForExit(child), 0);

    // The lock went with the first game: the next one owns the file and sees its last balance.
    LogCapture log;
    KeyValueStore next(storePath_);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_TRUE(next.IsPersistent());
    EXPECT_EQ(next.GetInt("VANTRY_COINS"), 1310);
}

TEST_F(KeyValueStoreOwnershipTest, TwoStoresOnOneFileInOneProcessExcludeEachOtherUntilTheFirstCloses) {
    auto first = std::make_unique<KeyValueStore>(storePath_);
    first->SetInt("BESTSCORE", 61);
    first->CommitPending();
    {
        LogCapture log;
        KeyValueStore second(storePath_);
        EXPECT_FALSE(second.IsPersistent());
        EXPECT_TRUE(log.Contains("is in use by another running game"));
    }
    first.reset();
    KeyValueStore reopened(storePath_);
    EXPECT_TRUE(reopened.IsPersistent());
    EXPECT_EQ(reopened.GetInt("BESTSCORE"), 61);
    // Another folder's store is a different owner.
    TemporaryFolder otherFolder;
    KeyValueStore elsewhere(otherFolder.File("store.sqlite"));
    EXPECT_TRUE(elsewhere.IsPersistent());
}

// A folder's files but the lock file, which a writable folder gains at the first open.
std::map<std::string, std::string> ContentsWithoutLock(const std::filesystem::path& folder) {
    auto contents = FolderContents(folder);
    contents.erase("store.sqlite.lock");
    return contents;
}

// Opens the store where the file or the folder cannot be written and sends back the log lines and
// whether it is persistent. Root writes through permissions, so the child gives up root first.
std::string OpenAsAnUnprivilegedUser(const std::filesystem::path& storePath) {
    Pipe report;
    const pid_t child = fork();
    if (child == -1) return "fork failed";
    if (child == 0) {
        close(report.readEnd);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string lines;
        {
            LogCapture log;
            KeyValueStore store(storePath);
            store.SetInt("VANTRY_COINS", 5);
            store.CommitPending();
            for (const std::string& line : log.Lines()) lines += line + "\n";
            lines += store.IsPersistent() ? "persistent\n" : "in memory\n";
        }
        WriteAll(report.writeEnd, lines);
        _exit(0);
    }
    close(report.writeEnd);
    report.writeEnd = -1;
    std::string lines = ReadUntilClosed(report.readEnd);
    if (WaitForExit(child) != 0) lines += "child failed\n";
    return lines;
}

TEST_F(KeyValueStoreOwnershipTest, AReadOnlyFileOrFolderIsFoundAtOpenAndRunsInMemoryWithOneMessage) {
    struct Case {
        const char* what;
        mode_t fileMode;
        mode_t folderMode;
        bool isLockFileKept;  // a writable lock file left by an earlier game
    };
    for (const Case& c : {Case{"read-only file in a writable folder", 0444, 0777, false},
                          Case{"writable file in a read-only folder", 0666, 0555, false},
                          Case{"read-only file in a read-only folder", 0444, 0555, false},
                          Case{"writable file and lock file in a read-only folder", 0666, 0555, true}}) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const auto path = folder.File("store.sqlite");
        {
            KeyValueStore store(path);
            store.SetInt("VANTRY_COINS", 1300);
            ASSERT_TRUE(store.Save());
        }
        if (c.isLockFileKept) {
            chmod(folder.File("store.sqlite.lock").c_str(), 0666);
        } else {
            std::filesystem::remove(folder.File("store.sqlite.lock"));  // as a copied-in save would be
        }
        chmod(path.c_str(), c.fileMode);
        chmod(folder.Path().c_str(), c.folderMode);
        const auto contentsBefore = ContentsWithoutLock(folder.Path());

        const std::string lines = OpenAsAnUnprivilegedUser(path);
        chmod(folder.Path().c_str(), 0700);
        EXPECT_EQ(lines.rfind("store: " + path.string() + " is read-only (", 0), 0u) << lines;
        EXPECT_NE(lines.find("in-memory store for this session"), std::string::npos) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;  // one line, then the state
        EXPECT_NE(lines.find("\nin memory\n"), std::string::npos) << lines;
        EXPECT_TRUE(ContentsWithoutLock(folder.Path()) == contentsBefore) << "the store's files changed";
        EXPECT_EQ(StoredValueText(path, "VANTRY_COINS"), "1300");
    }
}

}  // namespace
}  // namespace engine
