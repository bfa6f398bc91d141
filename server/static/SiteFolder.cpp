/*
 * Maps relative paths to regular files below one root folder and reads them whole. The constructor
 * fixes the root's real path; Find resolves a request against it and returns the real path with
 * size and time, which Read then opens. Because the disk can change between the two calls, Read
 * repeats the type and size checks on the open descriptor and reports fresh values.
 */
#include "server/static/SiteFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lb {
namespace fs = std::filesystem;

namespace {

// Closes the descriptor on every return path of Read. Copying is deleted because two owners would
// close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

std::int64_t MtimeNanoseconds(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace

SiteFolder::SiteFolder(const fs::path& folder, std::uint64_t maxFileBytes) : maxFileBytes_(maxFileBytes) {
    std::error_code error;
    // The root must be absolute and free of links, because Find compares it piece by piece with
    // another canonical path.
    realPath_ = fs::canonical(folder, error);
    if (error) {
        throw std::runtime_error("--web: cannot open the folder " + folder.string() + ": " + error.message());
    }
    if (!fs::is_directory(realPath_, error)) {
        throw std::runtime_error("--web: " + folder.string() +
                                 " is not a folder (give the folder that holds index.html)");
    }
}

std::variant<SiteFile, SiteRefusal> SiteFolder::Find(std::string_view relativePath) const {
    const fs::path relative(relativePath);
    // An absolute path must be refused before the join, as the / operator would drop the root and
    // use it alone.
    if (relative.empty() || relative.is_absolute()) return SiteRefusal::Missing;
    std::error_code error;
    fs::path real = fs::canonical(realPath_ / relative, error);  // resolves links without opening
    if (error) return SiteRefusal::Missing;
    // Compares whole path components, not characters: with root /srv/web, the file /srv/web2/a
    // differs at "web2" and is refused. The root itself is refused too, since nothing is left
    // after it.
    const auto [rootEnd, realAt] = std::mismatch(realPath_.begin(), realPath_.end(), real.begin(), real.end());
    const bool isBelowTheRoot = rootEnd == realPath_.end() && realAt != real.end();
    if (!isBelowTheRoot) return SiteRefusal::Missing;
    struct stat info {};
    if (::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return SiteRefusal::Missing;
    const auto sizeBytes = static_cast<std::uint64_t>(info.st_size);
    if (sizeBytes > maxFileBytes_) return SiteRefusal::TooLarge;
    return SiteFile{std::move(real), sizeBytes, MtimeNanoseconds(info)};
}

bool SiteFolder::HoldsEntry(std::string_view relativePath) const {
    std::error_code error;
    // symlink_status does not follow a final link, so a dangling link still counts as an entry. On
    // an error the status is unknown and the result is false.
    return fs::exists(fs::symlink_status(realPath_ / fs::path(relativePath), error));
}

std::optional<SiteFileBytes> SiteFolder::Read(const SiteFile& file) const {
    // Non-blocking: should the file have been replaced by a FIFO since Find, opening it does not
    // wait for a writer; the fstat below then refuses it. O_NOFOLLOW: nor by a link.
    const FileDescriptor fd(
        ::open(file.realPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
    if (fd.Get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto sizeBytes = static_cast<std::uint64_t>(info.st_size);
    if (sizeBytes > maxFileBytes_) return std::nullopt;

    // The buffer is sized once from fstat, so a file that grows during the read cannot push it
    // past the cap.
    SiteFileBytes read{SiteFile{file.realPath, 0, MtimeNanoseconds(info)}, std::string(sizeBytes, '\0')};
    std::size_t filled = 0;
    while (filled < read.bytes.size()) {
        const ssize_t got = ::read(fd.Get(), read.bytes.data() + filled, read.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;  // it shrank while being read: what was there is what is sent
        filled += static_cast<std::size_t>(got);
    }
    read.bytes.resize(filled);
    // The size is set from the bytes really read, so it agrees with the content even after a short
    // read.
    read.file.sizeBytes = filled;
    return read;
}

}  // namespace lb
