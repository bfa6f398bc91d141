// The store's write-ahead log stays small however many frames commit, so that a nearly full disk
// keeps room for saving.
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using testing::TemporaryFolder;

// The six keys a run keeps changing, one commit per frame.
void CommitFrame(KeyValueStore& store, std::int32_t frame) {
    store.SetInt("VANTRY_COINS", frame);
    store.SetInt("BESTSCORE", frame / 3);
    store.SetInt("HEALTH_LEVEL_KEY", frame % 50);
    store.SetInt("HEALING_LEVEL_KEY", frame % 49);
    store.SetInt("VANTRY_CURRENT_CHARACTER", frame % 7);
    store.SetString("RARIDEZ_SAVED_USERNAME", "player " + std::to_string(frame % 11));
    store.CommitPending();
}

std::uintmax_t SizeOrZero(const std::filesystem::path& path) {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(path, missing);
    return missing ? 0 : size;
}

// A few dozen pages of 4 KiB: the log of six keys has no reason to hold more.
constexpr std::uintmax_t kLogBoundBytes = 256 * 1024;

TEST(KeyValueStoreLogSize, TheLogStaysWithinOneCheckpointOfPagesOverThousandsOfFramesAndASaveEmptiesIt) {
    TemporaryFolder folder;
    const auto path = folder.File("store.sqlite");
    KeyValueStore store(path);
    std::uintmax_t largestLogBytes = 0;
    for (std::int32_t frame = 1; frame <= 3000; ++frame) {
        CommitFrame(store, frame);
        ASSERT_FALSE(store.HasPendingWrites()) << "frame " << frame;
        largestLogBytes = std::max(largestLogBytes, SizeOrZero(folder.File("store.sqlite-wal")));
    }
    EXPECT_LE(largestLogBytes, kLogBoundBytes);
    EXPECT_GT(largestLogBytes, 0u);
    const std::uint64_t writtenBefore = store.WrittenCount();
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.WrittenCount(), writtenBefore + 1);  // a save with nothing pending counts its sync
    EXPECT_EQ(SizeOrZero(folder.File("store.sqlite-wal")), 0u);
    EXPECT_EQ(testing::StoredValueText(path, "VANTRY_COINS"), "3000");
}

// On a file system of 1 MiB that is all but full, thousands of frames still commit and save.
// Needs a private mount namespace (root or a user namespace); skipped where there is none.
TEST(KeyValueStoreLogSize, SavingGoesOnOnANearlyFullSmallFileSystem) {
    TemporaryFolder folder;
    constexpr int kSkipped = 77;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Private mounts: the small file system disappears with this process, whatever happens.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "size=1m") != 0) {
            _exit(kSkipped);
        }
        {
            // Leaves 320 KiB free: room for the store and a small log, not for a log of megabytes.
            std::ofstream filler(folder.File("filler"), std::ios::binary);
            const std::string block(64 * 1024, 'x');
            for (int i = 0; i < 11; ++i) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
            if (!filler) _exit(5);
        }
        LogCapture log;
        {
            KeyValueStore store(folder.File("store.sqlite"));
            if (!store.IsPersistent()) _exit(6);
            for (std::int32_t frame = 1; frame <= 3000; ++frame) {
                CommitFrame(store, frame);
                if (store.HasPendingWrites()) _exit(7);
                if (frame % 500 == 0 && !store.Save()) _exit(8);
            }
            if (!store.Save()) _exit(9);
        }
        KeyValueStore reopened(folder.File("store.sqlite"));
        _exit(log.Lines().empty() && reopened.GetInt("VANTRY_COINS") == 3000 ? 0 : 10);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << "no private mount namespace for a small tmpfs here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "7: a commit failed, 8/9: a save failed, 10: lost or logged";
}

}  // namespace
}  // namespace engine
