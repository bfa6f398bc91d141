#pragma once
// Makes one running game the owner of a store file, so that two games started on one data folder
// cannot overwrite each other's values with their own older ones.
//
//   StoreFileLock lock = StoreFileLock::Acquire(folder / "store.sqlite");  // locks "store.sqlite.lock"
//   if (lock.State() == StoreFileLock::Status::HeldElsewhere) { ... run in memory ... }
//
// An advisory flock() on "<store>.lock", held until the lock object is destroyed (the store keeps
// it for its whole life) and released by the kernel when the process dies, so a killed game never
// leaves a stale lock behind. flock() rather than SQLite's exclusive locking mode: the lock covers
// the session, not only the database file, and other tools can still read and briefly write the
// store (the store's own recovery relies on that). flock locks belong to the open file
// description, so two stores opened on one file in one process exclude each other too.
// The descriptor is close-on-exec: a child process (a browser opened for a link) never inherits it.
// The browser build has one game per tab and no other process: there the lock always succeeds.

#include <filesystem>
#include <string>

namespace engine {

class StoreFileLock {
public:
    enum class Status {
        Held,           // this process owns the store
        HeldElsewhere,  // another running game (or store) owns it
        ReadOnly,       // the lock file cannot be created: the folder is read-only
        Unusable,       // the lock file cannot be opened (no such folder, not a regular file)
        Unsupported,    // the file system has no advisory locks: the store is used unlocked
    };

    static StoreFileLock Acquire(const std::filesystem::path& storeFilePath);

    StoreFileLock() = default;  // holds nothing
    ~StoreFileLock();
    StoreFileLock(StoreFileLock&& other) noexcept;
    StoreFileLock& operator=(StoreFileLock&& other) noexcept;
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    Status State() const { return status_; }
    const std::string& Reason() const { return reason_; }  // why it is not Held, for the log line
    const std::filesystem::path& LockFilePath() const { return lockFilePath_; }

private:
    void Release();

    int fd_ = -1;
    Status status_ = Status::Unsupported;
    std::string reason_;
    std::filesystem::path lockFilePath_;
};

}  // namespace engine
