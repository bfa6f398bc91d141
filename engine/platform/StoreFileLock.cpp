/*
 * Takes an exclusive advisory lock on a sibling of the store file and reports the outcome as a
 * status plus a reason. Acquire builds one lock object: open, check the file type, then try the
 * lock without waiting, where a failed step closes whatever was opened. The object alone owns the
 * descriptor, so moving it hands the lock on and destroying it gives the lock up.
 */
#include "engine/platform/StoreFileLock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

StoreFileLock StoreFileLock::Acquire(const std::filesystem::path& storeFilePath) {
    StoreFileLock lock;
    lock.lockFilePath_ = storeFilePath;
    // += appends text without a separator: "data/store.sqlite" becomes "data/store.sqlite.lock",
    // where /= would name a child path.
    lock.lockFilePath_ += ".lock";
#if defined(__EMSCRIPTEN__)
    lock.status_ = Status::Held;  // one tab, one game: nothing else can open the tab's file system
    return lock;
#else
    // No symlink followed and no blocking open: the data folder may hold anything under that name.
    const int fd = open(lock.lockFilePath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        lock.reason_ = "cannot create " + lock.lockFilePath_.string() + ": " + std::strerror(error);
        lock.status_ = error == EROFS || error == EACCES || error == EPERM ? Status::ReadOnly : Status::Unusable;
        return lock;
    }
    lock.fd_ = fd;
    struct stat info {};
    // Asking the descriptor rather than the path makes the answer hold for the very file that gets
    // locked.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        lock.Release();
        lock.reason_ = lock.lockFilePath_.string() + " is not a regular file";
        lock.status_ = Status::Unusable;
        return lock;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock.status_ = Status::Held;
        return lock;
    }
    // Saved first, because the close in Release may overwrite errno.
    const int error = errno;
    lock.Release();
    const bool isHeldElsewhere = error == EWOULDBLOCK;
    lock.reason_ = isHeldElsewhere ? "another process holds " + lock.lockFilePath_.string()
                                   : lock.lockFilePath_.string() + ": " + std::strerror(error);
    lock.status_ = isHeldElsewhere ? Status::HeldElsewhere : Status::Unsupported;
    return lock;
#endif
}

StoreFileLock::~StoreFileLock() { Release(); }

StoreFileLock::StoreFileLock(StoreFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(other.status_),
      reason_(std::move(other.reason_)),
      lockFilePath_(std::move(other.lockFilePath_)) {}

StoreFileLock& StoreFileLock::operator=(StoreFileLock&& other) noexcept {
    // Without this check a self-move would close its own descriptor and lose the lock.
    if (this == &other) return *this;
    Release();
    fd_ = std::exchange(other.fd_, -1);
    status_ = other.status_;
    reason_ = std::move(other.reason_);
    lockFilePath_ = std::move(other.lockFilePath_);
    return *this;
}

void StoreFileLock::Release() {
    if (fd_ >= 0) close(fd_);  // closing the only descriptor of the description drops the lock
    fd_ = -1;
}

}  // namespace engine
