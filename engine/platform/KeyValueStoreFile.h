#pragma once
// The SQLite side of KeyValueStore (its only user): opens the store file, recovers from a damaged,
// locked or unusable one, loads every entry and commits batches of changed keys.
//
// The file holds one table, key_values(key TEXT PRIMARY KEY, value), whose values are SQLite
// integers (32-bit range) or texts; the application id and user version mark it as ours.
// Journal: write-ahead log with synchronous=NORMAL, so a commit survives a killed process at the
// cost of one write() and no fsync; SyncToDisk() checkpoints with syncs when durability matters.
// The log is checkpointed every few commits and cut back to a small size, so that a nearly full
// disk keeps room for saving (see kWalAutoCheckpointPages, kWalSizeLimitBytes).
// While open, the file is owned through a StoreFileLock: a second game on it runs in memory.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/core/StdCompat.h"
#include "engine/platform/StoreFileLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using StoredValue = std::variant<std::int32_t, std::string>;

// Lets the maps be searched with a string_view without building a std::string.
struct TransparentStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
using StoredValueMap = std::unordered_map<std::string, StoredValue, TransparentStringHash, std::equal_to<>>;
// Entries of the file that were not loaded (an integer outside 32 bits, a real, a blob): what each
// one holds, in words, by key, so that reading one can say why it gives the default.
using UnreadableEntryMap = std::unordered_map<std::string, std::string, TransparentStringHash, std::equal_to<>>;
// Its nodes and key texts come from a pool that keeps what the set frees (see KeyValueStore), so
// marking the same few keys frame after frame allocates nothing once the pool has grown.
using ChangedKeySet = std::pmr::unordered_set<std::pmr::string, TransparentStringHash, std::equal_to<>>;

enum class BusyWait {
    None,         // a lock held elsewhere fails the commit at once (frame commits: never stall a frame)
    UpToTimeout,  // wait up to the busy time-out given at open (Save, shutdown)
};

class KeyValueStoreFile {
public:
    // A commit writes one or two pages of 4 KiB: the log is copied into the file every 32 pages or
    // so (each copy syncs, hence not every commit) and cut back to kWalSizeLimitBytes after that.
    static constexpr int kWalAutoCheckpointPages = 32;
    static constexpr std::int64_t kWalSizeLimitBytes = 64 * 1024;

    // Opens or creates the file and fills `entries` with what it holds. Null (after one "store: " log
    // line) when the session must run in memory. A damaged file is first moved aside.
    // `unreadable` gets the first kMaxUnreadableEntries entries that were left out.
    static std::unique_ptr<KeyValueStoreFile> Open(const std::filesystem::path& filePath,
                                                   std::chrono::milliseconds busyTimeout,
                                                   StoredValueMap& entries, UnreadableEntryMap& unreadable);
    static constexpr std::size_t kMaxUnreadableEntries = 256;
    ~KeyValueStoreFile();
    KeyValueStoreFile(const KeyValueStoreFile&) = delete;
    KeyValueStoreFile& operator=(const KeyValueStoreFile&) = delete;

    // Writes each changed key's value from `entries` (absent: deleted) in one transaction.
    // false: nothing was written; the first failure of a run of failures is logged.
    bool Commit(const ChangedKeySet& changedKeys, const StoredValueMap& entries, BusyWait busyWait);

    // Makes every committed transaction durable (full checkpoint, synced) and empties the log. false: logged.
    bool SyncToDisk();

private:
    enum class OpenStatus { Ready, Damaged, Locked, ReadOnly, Unusable };
    struct OpenAttempt;
    KeyValueStoreFile(std::filesystem::path filePath, sqlite3* db, std::chrono::milliseconds busyTimeout);
    static OpenStatus StatusOf(int sqliteResultCode);
    static OpenAttempt TryOpen(const std::filesystem::path& filePath, std::chrono::milliseconds busyTimeout,
                               StoredValueMap& entries, UnreadableEntryMap& unreadable);
    int PrepareStatements();
    bool RunStatement(sqlite3_stmt* statement);
    void FinalizeStatements();
    void LogFailureOnce(std::string_view what);

    StoreFileLock ownerLock_;  // declared first: released only after the connection is closed
    std::filesystem::path filePath_;
    sqlite3* db_ = nullptr;
    std::chrono::milliseconds busyTimeout_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool isFailureLogged_ = false;  // true from a logged failure until the next success
};

}  // namespace engine
