// The key-value store's reads, writes, commits and durability.
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using namespace std::string_literals;
using testing::OtherConnection;
using testing::TemporaryFolder;

constexpr std::chrono::milliseconds kShortBusyTimeout{50};

class KeyValueStoreTest : public ::testing::Test {
protected:
    TemporaryFolder folder_;
    std::filesystem::path storePath_ = folder_.File("store.sqlite");
};

// One row of the table below: write runs against an open store, and the three expectations are
// checked both on that store and on a reopened one. hasKey counts a value of either kind, so it
// can be true while one of the two reads still gives its default.
struct RoundTripCase {
    const char* behaviour;
    std::function<void(KeyValueStore&)> write;
    bool hasKey;
    std::int32_t expectedInt;      // GetInt("key", -7)
    std::string expectedString;    // GetString("key", "fallback")
};

TEST_F(KeyValueStoreTest, ReadsGiveWhatWasWrittenOrTheDefaultForAnAbsentKeyOrTheOtherKindBothAtOnceAndAfterReopening) {
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The defaults -7 and "fallback" are values that no case writes, so a default cannot be
    // mistaken for a stored 0 or empty text. The s suffix makes a std::string of all 6 bytes in
    // the NUL case; a plain literal would end at the NUL after one.
    const RoundTripCase cases[] = {
        {"an absent key", [](KeyValueStore&) {}, false, -7, "fallback"},
        {"an int", [](KeyValueStore& s) { s.SetInt("key", 42); }, true, 42, "fallback"},
        {"the smallest int", [&](KeyValueStore& s) { s.SetInt("key", kMin); }, true, kMin, "fallback"},
        {"the largest int", [&](KeyValueStore& s) { s.SetInt("key", kMax); }, true, kMax, "fallback"},
        {"a zero int is not absent", [](KeyValueStore& s) { s.SetInt("key", 0); }, true, 0, "fallback"},
        {"a text", [](KeyValueStore& s) { s.SetString("key", "Ana"); }, true, -7, "Ana"},
        {"an empty text is not absent", [](KeyValueStore& s) { s.SetString("key", ""); }, true, -7, ""},
        {"a text of digits is no int", [](KeyValueStore& s) { s.SetString("key", "42"); }, true, -7, "42"},
        {"a text with a NUL and UTF-8", [](KeyValueStore& s) { s.SetString("key", "a\0b \xC3\xA9"s); }, true, -7,
         "a\0b \xC3\xA9"s},
        {"an int replaced by a text", [](KeyValueStore& s) { s.SetInt("key", 5); s.SetString("key", "x"); }, true, -7, "x"},
        {"a text replaced by an int", [](KeyValueStore& s) { s.SetString("key", "x"); s.SetInt("key", 5); }, true, 5,
         "fallback"},
        {"a deleted key", [](KeyValueStore& s) { s.SetInt("key", 5); s.DeleteKey("key"); }, false, -7, "fallback"},
        {"a key deleted and written again",
         [](KeyValueStore& s) { s.SetInt("key", 5); s.CommitPending(); s.DeleteKey("key"); s.SetString("key", "y"); },
         true, -7, "y"},
    };
    for (const RoundTripCase& testCase : cases) {
        SCOPED_TRACE(testCase.behaviour);
        std::filesystem::remove(storePath_);
        // Runs twice per case: first while the writes may still be pending, then on a store that
        // had to read them from the file. The last line checks that a write to "key" leaves its
        // neighbour alone, and that a text read as an int gives the default.
        const auto expectAsWritten = [&](const KeyValueStore& store) {
            EXPECT_EQ(store.HasKey("key"), testCase.hasKey);
            EXPECT_EQ(store.GetInt("key", -7), testCase.expectedInt);
            EXPECT_EQ(store.GetString("key", "fallback"), testCase.expectedString);
            EXPECT_EQ(store.GetInt("other key", -7), -7);
        };
        {
            KeyValueStore store(storePath_);
            store.SetString("other key", "not an int");
            testCase.write(store);
            expectAsWritten(store);
            store.CommitPending();
        }
        KeyValueStore reopened(storePath_);
        expectAsWritten(reopened);
    }
}

TEST_F(KeyValueStoreTest, TheDefaultsAreZeroAndTheEmptyText) {
    KeyValueStore store(storePath_);
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetString("absent"), "");
}

TEST_F(KeyValueStoreTest, AKilledProcessKeepsWhatWasCommittedAtTheEndOfAFrameOrSavedAndLosesTheFrameInFlight) {
    // The fork comes before any store is opened, because an SQLite connection must not be carried
    // into a child process.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Only the store runs here: no test assertions in the child.
        KeyValueStore store(storePath_);
        store.SetInt("BESTSCORE", 61);
        store.SetString("name", "Ana");
        store.CommitPending();  // end of frame 1
        store.SetInt("VANTRY_COINS", 150);
        // _exit skips destructors and exit handlers, so the child does not remove the folder it
        // shares with the parent. Exit code 3 makes the parent's signal check fail, with the raw
        // status in its message.
        if (!store.Save()) _exit(3);
        store.SetInt("BESTSCORE", 62);  // frame in flight when the process dies
        store.DeleteKey("name");
        store.SetInt("lost", 1);
        // SIGKILL cannot be caught, so neither the store's destructor nor any other cleanup gets a
        // chance to write the last three changes.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    LogCapture log;
    KeyValueStore store(storePath_);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("BESTSCORE"), 61);
    EXPECT_EQ(store.GetString("name"), "Ana");
    EXPECT_EQ(store.GetInt("VANTRY_COINS"), 150);
    EXPECT_FALSE(store.HasKey("lost"));
}

TEST_F(KeyValueStoreTest, ACommitThatFailsKeepsItsWritesForTheNextCommitAndIsLoggedOnce) {
    KeyValueStore store(storePath_, kShortBusyTimeout);
    store.SetInt("kept", 1);
    store.CommitPending();

    LogCapture log;
    auto writer = std::make_unique<OtherConnection>(storePath_);
    writer->Execute("BEGIN IMMEDIATE");  // holds the write lock through the next frames
    store.SetInt("frame 2", 2);
    store.CommitPending();
    store.SetString("frame 3", "three");
    store.DeleteKey("kept");
    store.CommitPending();
    EXPECT_FALSE(store.Save()) << "a save that wrote nothing must not report success";

    // Two CommitPending calls and one Save have met the lock by now, yet together they leave a
    // single line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("store: could not write", 0), 0u) << log.Lines()[0];
    EXPECT_TRUE(store.HasPendingWrites());
    EXPECT_EQ(store.GetInt("frame 2"), 2);

    // Closing the connection rolls back its open transaction and frees the write lock.
    writer.reset();
    store.CommitPending();
    EXPECT_FALSE(store.HasPendingWrites());

    // These reads go through a separate connection while the store stays open, so they show the
    // file and not the store's memory. The empty text for "kept" means the row is gone.
    EXPECT_EQ(testing::StoredValueText(storePath_, "frame 2"), "2");
    EXPECT_EQ(testing::StoredValueText(storePath_, "frame 3"), "three");
    EXPECT_EQ(testing::StoredValueText(storePath_, "kept"), "");
}

TEST_F(KeyValueStoreTest, ANumberReadOfATextOrOfAValueThatCouldNotBeLoadedGivesTheDefaultAndSaysSoOncePerKey) {
    { KeyValueStore(storePath_).SetInt("kept", 7); }
    {
        OtherConnection other(storePath_);
        // The store above has already created the table. Writing the rows directly allows values
        // that SetInt cannot produce: the real number 1.5, and 1099511627776, which is 2 to the
        // power 40 and far above the largest 32-bit int, 2147483647.
        other.Execute("INSERT INTO key_values VALUES('LETTERS', 'abc'), ('MINUS_FIVE', '-5'), "
                      "('HUGE', 1099511627776), ('REAL', 1.5), ('NOISY', 'a\nb')");
    }
    struct Case {
        const char* key;
        const char* said;  // what the line says the key holds
    };
    const Case cases[] = {
        {"LETTERS", "holds the text 'abc'"},
        {"MINUS_FIVE", "holds the text '-5'"},
        {"HUGE", "holds the integer 1099511627776, outside the 32-bit range"},
        {"REAL", "holds a real number"},
        {"NOISY", "holds the text 'a?b'"},  // one line, whatever the text holds
    };
    LogCapture log;
    KeyValueStore store(storePath_);
    ASSERT_EQ(log.Lines().size(), 1u);  // the load's summary of the two it left out
    EXPECT_NE(log.Lines()[0].find("ignored 2 entries"), std::string::npos) << log.Lines()[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::size_t linesBefore = log.Lines().size();
        EXPECT_EQ(store.GetInt(c.key, 4), 4);
        EXPECT_EQ(store.GetInt(c.key, 4), 4);  // the second read is quiet
        ASSERT_EQ(log.Lines().size(), linesBefore + 1);
        const std::string& line = log.Lines().back();
        EXPECT_EQ(line.rfind("store: "s + c.key + " ", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_NE(line.find("using 4"), std::string::npos) << line;
    }
    EXPECT_EQ(store.GetString("MINUS_FIVE"), "-5");  // the text itself is kept
    EXPECT_EQ(store.GetInt("kept"), 7);
    EXPECT_EQ(store.GetInt("absent", 3), 3);
    store.SetInt("HUGE", 12);  // a written value replaces what could not be loaded
    store.DeleteKey("HUGE");
    EXPECT_EQ(store.GetInt("HUGE", 1), 1);
    // One summary plus five keys makes 6 lines: the reads of "kept", of an absent key and of the
    // rewritten and deleted HUGE added none.
    EXPECT_EQ(log.Lines().size(), 1u + std::size(cases));
}

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand: GCC's sanitizer headers leave it out, the runtime exports it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

// Heap allocations seen by the sanitizer's hook while counting, split into those SQLite makes
// through its memory methods (wrapped below) and all others: the store's own.
struct AllocationTally {
    int ours = 0;
    int sqlite = 0;
};
bool isCountingAllocations = false;
bool isInsideSqliteAllocation = false;
AllocationTally tally;
// The sanitizer calls this for heap allocations of the whole process, so it must not allocate
// itself. The flag set by the SQLite wrappers decides which counter goes up; both flags are plain
// bools, so the split holds for a single thread.
void CountAllocation(const volatile void*, std::size_t) {
    if (!isCountingAllocations) return;
    ++(isInsideSqliteAllocation ? tally.sqlite : tally.ours);
}
void IgnoreFree(const volatile void*) {}

sqlite3_mem_methods sqliteMemory;
void* SqliteMalloc(int size) {
    isInsideSqliteAllocation = true;
    void* memory = sqliteMemory.xMalloc(size);
    isInsideSqliteAllocation = false;
    return memory;
}
// A block that has to move is allocated anew inside xRealloc, so growing counts as SQLite's
// allocation too.
void* SqliteRealloc(void* memory, int size) {
    isInsideSqliteAllocation = true;
    void* grown = sqliteMemory.xRealloc(memory, size);
    isInsideSqliteAllocation = false;
    return grown;
}

// Installs the hooks once; SQLite's methods can be wrapped only while no connection is open.
bool StartCountingAllocations() {
    // A static local runs its initializer once, so later calls only repeat the first result,
    // success or failure.
    static const bool installed = [] {
        if (__sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) == 0) return false;
        // SQLite refuses these settings while the library is initialized, hence the shutdown first
        // and the initialize at the end.
        if (sqlite3_shutdown() != SQLITE_OK || sqlite3_config(SQLITE_CONFIG_GETMALLOC, &sqliteMemory) != SQLITE_OK) {
            return false;
        }
        // Only the two allocating methods are replaced. The copy keeps the original xFree and
        // xSize, which fits because the wrappers hand out the original allocator's blocks.
        sqlite3_mem_methods wrapped = sqliteMemory;
        wrapped.xMalloc = SqliteMalloc;
        wrapped.xRealloc = SqliteRealloc;
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &wrapped) == SQLITE_OK && sqlite3_initialize() == SQLITE_OK;
    }();
    // Counting is switched on last, after the reset, so nothing from the installation is included.
    tally = {};
    isCountingAllocations = installed;
    return installed;
}
AllocationTally StopCountingAllocations() {
    isCountingAllocations = false;
    return tally;
}
#endif

TEST_F(KeyValueStoreTest, EndingAFrameWithoutWritesAndReadingAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
    // The wrapping has to happen before the store opens its connection, so counting is started and
    // stopped once here; the second start only resets the tally and counts.
    ASSERT_TRUE(StartCountingAllocations());
    StopCountingAllocations();
    KeyValueStore store(storePath_);
    store.SetInt("BESTSCORE", 7);
    store.SetString("RARIDEZ_SAVED_USERNAME", "Ana");
    store.CommitPending();

    ASSERT_TRUE(StartCountingAllocations());
    std::int32_t sum = 0;
    for (int frame = 0; frame < 100; ++frame) {
        sum += store.GetInt("BESTSCORE") + (store.HasKey("RARIDEZ_SAVED_USERNAME") ? 1 : 0);
        store.CommitPending();
    }
    // Counting ends before the expectations, whose own work could allocate.
    const AllocationTally counted = StopCountingAllocations();
    EXPECT_EQ(counted.ours, 0);
    EXPECT_EQ(counted.sqlite, 0);
    // Each of the 100 frames adds 7 for the score and 1 for the key that exists, which makes 800.
    // This shows that the reads found the values.
    EXPECT_EQ(sum, 800);
#else
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#endif
}

TEST_F(KeyValueStoreTest, FramesThatRewriteKnownKeysAndCommitAllocateNothingOfTheStoresOwn) {
#if defined(__SANITIZE_ADDRESS__)
    ASSERT_TRUE(StartCountingAllocations());
    StopCountingAllocations();
    KeyValueStore store(storePath_);
    // Longer than a short-string buffer, so that a copied key would show.
    const std::string longKey = "CHARACTER_UNLOCKED_FLAG_OF_THE_LAST_CAR";
    auto writeFrame = [&](std::int32_t frame) {
        store.SetInt("BESTSCORE", frame);
        store.SetInt(longKey, frame % 2);
        store.SetString("RARIDEZ_SAVED_USERNAME", frame % 2 == 0 ? "Ana" : "Bo");
        store.CommitPending();
    };
    // Three uncounted frames let the store create its entries and whatever else it keeps for
    // reuse, with both parities of the frame number seen.
    for (std::int32_t frame = 1; frame <= 3; ++frame) writeFrame(frame);

    ASSERT_TRUE(StartCountingAllocations());
    for (std::int32_t frame = 4; frame < 104; ++frame) writeFrame(frame);
    const AllocationTally counted = StopCountingAllocations();
    // SQLite itself still allocates a few small blocks per statement (Debian's build leaves out
    // the per-connection lookaside memory that would absorb them); those are not the store's.
    EXPECT_EQ(counted.ours, 0);

    // Frames 4 to 103 were counted, so the last one wrote 103, then 103 % 2 = 1 and, being odd,
    // "Bo".
    EXPECT_EQ(testing::StoredValueText(storePath_, "BESTSCORE"), "103");
    EXPECT_EQ(testing::StoredValueText(storePath_, longKey), "1");
    EXPECT_EQ(testing::StoredValueText(storePath_, "RARIDEZ_SAVED_USERNAME"), "Bo");
#else
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#endif
}

}  // namespace
}  // namespace engine
