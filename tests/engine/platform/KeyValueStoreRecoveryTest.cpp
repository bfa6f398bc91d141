// What the key-value store does with a file it cannot use: damaged, locked or unreachable.
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::FolderContents;
using testing::OtherConnection;
using testing::ReadBytes;
using testing::TemporaryFolder;
using testing::WriteBytes;

constexpr std::chrono::milliseconds kShortBusyTimeout{50};

// GoogleTest builds a new fixture for each test, so no test sees another's files. It opens no
// store itself, because each test first has to put the file into the state it wants to examine.
class KeyValueStoreRecoveryTest : public ::testing::Test {
protected:
    // The files a damaged store was moved to, by name.
    std::vector<std::string> AsideFileNames() const {
        std::vector<std::string> names;
        // FolderContents returns a map sorted by name, so a moved store comes before its own -shm
        // and -wal files, whose names extend it. The first damage test relies on this when it
        // takes element 0 as the main file.
        for (const auto& [name, bytes] : FolderContents(folder_.Path())) {
            if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    TemporaryFolder folder_;
    std::filesystem::path storePath_ = folder_.File("store.sqlite");
};

void WriteGarbage(const std::filesystem::path& path) {
    std::string bytes;
    // The size is tested before each append, so the file ends a little above 8192 bytes. It begins
    // with plain text and not SQLite's header string, which is enough for SQLite to refuse it.
    for (int line = 0; bytes.size() < 8192; ++line) bytes += "not a database, line " + std::to_string(line) + "\n";
    WriteBytes(path, bytes);
}

void WriteForeignDatabase(const std::filesystem::path& path) {
    // This one is a valid SQLite file, so no SQLite error gives it away: the store has to notice
    // that the tables are not its own.
    OtherConnection other(path);
    other.Execute("CREATE TABLE scores(name TEXT, score INTEGER); INSERT INTO scores VALUES('Ana', 61);");
}

// A store of ours whose third page (a leaf of the entries) is overwritten with noise.
void WriteStoreWithDamagedPage(const std::filesystem::path& path) {
    {
        KeyValueStore store(path);
        for (int index = 0; index < 200; ++index) store.SetString("key " + std::to_string(index), std::string(100, 'v'));
        store.CommitPending();
    }
    std::string bytes = ReadBytes(path);
    // A failed ASSERT returns from this helper only, so the caller asks HasFatalFailure()
    // afterwards. A file shorter than 12288 bytes would make the loop below index past the end.
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // SQLite numbers pages from 1, so with 4096-byte pages the third one covers bytes 8192 to
    // 12287. Page 1 with the file header stays intact, so the file still looks like a store until
    // its pages are checked.
    for (std::size_t offset = 2 * 4096; offset < 3 * 4096; ++offset) bytes[offset] = static_cast<char>(0xA5);
    WriteBytes(path, bytes);
}

TEST_F(KeyValueStoreRecoveryTest, ADamagedFileIsMovedAsideUnchangedWithItsCompanionsAndANewStoreStarts) {
    struct DamageCase {
        const char* behaviour;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const DamageCase cases[] = {
        {"garbage bytes", WriteGarbage},
        {"another program's database", WriteForeignDatabase},
        {"a store of ours failing its quick check", WriteStoreWithDamagedPage},
    };
    const std::regex asideName(R"(store\.sqlite\.corrupt-\d{8}T\d{6}Z)");
    for (const DamageCase& testCase : cases) {
        SCOPED_TRACE(testCase.behaviour);
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directory(folder_.Path());
        testCase.damage(storePath_);
        ASSERT_FALSE(HasFatalFailure());
        const std::string wal = "stale log of the damaged file";
        // The log is planted after the damage, since two of the damage functions open this path
        // through SQLite and would meet it there.
        WriteBytes(storePath_.string() + "-wal", wal);
        const std::string damagedBytes = ReadBytes(storePath_);

        LogCapture log;
        {
            KeyValueStore store(storePath_, kShortBusyTimeout);
        ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].rfind("store: " + storePath_.string() + " was damaged (", 0), 0u) << log.Lines()[0];
            EXPECT_NE(log.Lines()[0].find("moved it to"), std::string::npos) << log.Lines()[0];
            EXPECT_EQ(log.Lines()[0].find('\n'), std::string::npos) << log.Lines()[0];
            EXPECT_TRUE(store.IsPersistent());
            // The damaged store of the third case did hold "key 1", so its absence shows that
            // nothing was carried over.
            EXPECT_FALSE(store.HasKey("key 1"));
            store.SetInt("after recovery", 1);
            store.CommitPending();
        }

        // SQLite may have added a shared-memory index (-shm) while looking: it goes along too.
        const std::vector<std::string> asideNames = AsideFileNames();
        ASSERT_FALSE(asideNames.empty());
        const std::string& aside = asideNames[0];
        EXPECT_TRUE(std::regex_match(aside, asideName)) << aside;
        for (const std::string& name : asideNames) {
            EXPECT_TRUE(name == aside || name == aside + "-wal" || name == aside + "-shm") << name;
        }
        EXPECT_EQ(ReadBytes(folder_.File(aside)), damagedBytes);
        EXPECT_EQ(ReadBytes(folder_.File(aside + "-wal")), wal);

        log.Clear();
        KeyValueStore reopened(storePath_);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(reopened.GetInt("after recovery"), 1);
    }
}

TEST_F(KeyValueStoreRecoveryTest, ASecondDamagedFileInTheSameSecondDoesNotReplaceTheFirst) {
    LogCapture log;
    WriteGarbage(storePath_);
    const std::string firstBytes = ReadBytes(storePath_);
    { KeyValueStore store(storePath_); }
    // The first recovery left a new store at this path. Overwriting it at once forces a second
    // move, most likely within the same second, where a name built from whole seconds alone would
    // collide.
    WriteBytes(storePath_, "second damaged file");
    { KeyValueStore store(storePath_); }

    std::vector<std::string> asideBytes;
    for (const std::string& name : AsideFileNames()) asideBytes.push_back(ReadBytes(folder_.File(name)));
    EXPECT_EQ(asideBytes.size(), 2u);
    EXPECT_NE(std::find(asideBytes.begin(), asideBytes.end(), firstBytes), asideBytes.end());
    EXPECT_NE(std::find(asideBytes.begin(), asideBytes.end(), "second damaged file"), asideBytes.end());
}

TEST_F(KeyValueStoreRecoveryTest, AFileLockedByAnotherProcessIsLeftUntouchedAndTheSessionRunsInMemory) {
    { KeyValueStore(storePath_).SetInt("BESTSCORE", 61); }
    auto owner = std::make_unique<OtherConnection>(storePath_);
    // In exclusive locking mode SQLite keeps its file lock after COMMIT, so the lock lasts until
    // the connection closes.
    owner->Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
    // Taken after the lock, so that any file the owner's connection created is part of the
    // picture.
    const auto contentsBefore = FolderContents(folder_.Path());

    LogCapture log;
    {
        KeyValueStore store(storePath_, kShortBusyTimeout);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].rfind("store: " + storePath_.string() + " is locked", 0), 0u) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("in-memory store for this session"), std::string::npos) << log.Lines()[0];
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_FALSE(store.HasKey("BESTSCORE"));
        store.SetInt("session only", 5);
        EXPECT_EQ(store.GetInt("session only"), 5);
        store.CommitPending();
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(FolderContents(folder_.Path()), contentsBefore);

    owner.reset();
    KeyValueStore reopened(storePath_);
    EXPECT_EQ(reopened.GetInt("BESTSCORE"), 61);
    EXPECT_FALSE(reopened.HasKey("session only"));
}

TEST_F(KeyValueStoreRecoveryTest, AFileThatCannotBeOpenedGivesAnInMemorySessionAndSaysWhy) {
    LogCapture log;
    // SQLite creates a missing file but not a missing folder, so opening fails without any lock or
    // damage.
    KeyValueStore store(folder_.File("missing folder") / "store.sqlite");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("store: cannot open ", 0), 0u) << log.Lines()[0];
    EXPECT_FALSE(store.IsPersistent());
    store.SetString("name", "Ana");
    EXPECT_EQ(store.GetString("name"), "Ana");
}

}  // namespace
}  // namespace engine
