#pragma once
// The persistent key-value store: 32-bit integers and texts by key, kept in one SQLite file.
//
//   engine::KeyValueStore store(cacheFolder / "store.sqlite");
//   int best = store.GetInt("BESTSCORE");          // 0 when absent
//   store.SetInt("BESTSCORE", best + 1);           // readable at once
//   store.CommitPending();                         // the frame loop does this at the end of every frame
//   store.Save();                                  // the few values that must survive a power cut
//
// Reads and writes go to an in-memory view; the frame loop's CommitPending() writes the keys that
// changed during the frame in one transaction, so a killed process loses at most the writes of the
// frame in flight. Commits are not synced to disk (a power cut may lose them); Save() is.
//
// The store never fails the game. A damaged file (not a database, not ours, failed quick check)
// is moved aside to "<path>.corrupt-<UTC time>" with its companions and a new one is started; a
// file locked by another process, or one that cannot be opened, is left untouched and the session
// runs on an in-memory store. Each of these is logged once as "store: ...". The file is owned by
// one store at a time (StoreFileLock): a second game on the same data folder runs in memory, so
// it can never write its older values over the first one's. A read-only file or folder runs in
// memory too. Reading a key as a number when it holds a text, or a value the store could not
// load, gives the default and says so once per key.
// Main thread only, like all game code.

#include "engine/core/StdCompat.h"
#include "engine/platform/KeyValueStoreFile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace engine {

class KeyValueStore {
public:
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{250};

    // Opens (or creates) the store file. busyTimeout: how long opening and Save() wait for
    // another process's lock before giving up; frame commits never wait.
    explicit KeyValueStore(const std::filesystem::path& filePath,
                           std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);
    ~KeyValueStore();  // commits what is pending
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;  // true whatever the kind of value
    // Default when absent or a text (logged once per key, as is an unloadable value under the key).
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;  // default when absent or an int
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);  // no-op when absent

    // Commits the writes made since the last commit, in one transaction; without waiting for a lock.
    // A no-op that allocates nothing when nothing is pending. On failure (logged once until a
    // commit succeeds again) the writes stay pending for the next call.
    void CommitPending();

    // Commits what is pending (waiting up to busyTimeout) and syncs the file to disk.
    // false: some writes are not on disk yet (logged; they stay pending), or the store is in memory.
    bool Save();

    bool IsPersistent() const { return file_ != nullptr; }  // false: this session runs in memory
    bool HasPendingWrites() const { return !changedKeys_.empty(); }
    // Commits and saves that reached the file so far: the browser copies the file to the page's
    // own storage after each one (engine/platform/web/BrowserStoreMirror.h).
    std::uint64_t WrittenCount() const { return writtenCount_; }
    const std::filesystem::path& FilePath() const { return filePath_; }

private:
    void MarkChanged(std::string_view key);
    void LogUnreadableOnce(std::string_view key, const std::string& what, std::int32_t defaultValue) const;

    std::filesystem::path filePath_;
    StoredValueMap entries_;  // committed and pending values: what reads see
    UnreadableEntryMap unreadable_;  // left out of entries_ at open; forgotten when the key is written
    // Keys whose unusable value has been logged; mutable: reads log, once per key.
    mutable std::unordered_set<std::string, TransparentStringHash, std::equal_to<>> loggedUnreadableKeys_;
    // Keeps the memory of committed (cleared) changed keys for the next ones; declared before the set.
    std::pmr::unsynchronized_pool_resource changedKeyMemory_;
    ChangedKeySet changedKeys_;  // keys written since the last successful commit
    std::unique_ptr<KeyValueStoreFile> file_;  // null: in-memory session
    std::uint64_t writtenCount_ = 0;
};

}  // namespace engine
