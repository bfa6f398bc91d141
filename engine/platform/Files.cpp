#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::filesystem::path chosenCacheFolder;
std::string reportedCacheFolderFailure;  // the folder whose creation failure was logged

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string Failure(std::string_view action, const std::filesystem::path& path, std::string_view reason) {
    return "files: cannot " + std::string(action) + " " + path.string() + ": " + std::string(reason);
}
}  // namespace

std::filesystem::path DefaultCacheFolder() {
    // XDG_CACHE_HOME counts only when absolute; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "swerve";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".cache" / "swerve";
    }
    std::error_code ignored;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(ignored);
    if (temporary.empty()) temporary = "/tmp";
    return temporary / "swerve-cache";
}

void SetCacheFolder(std::filesystem::path folder) { chosenCacheFolder = std::move(folder); }

std::string CacheFolder() {
    const std::filesystem::path folder = chosenCacheFolder.empty() ? DefaultCacheFolder() : chosenCacheFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error && folder.string() != reportedCacheFolderFailure) {
        reportedCacheFolderFailure = folder.string();
        Log::Warning(Failure("create the cache folder", folder, error.message()) +
                     " (choose another with the cache folder setting)");
    }
    return folder.string();
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    return (std::filesystem::path(folder) / std::filesystem::path(name)).string();
}

namespace {

// What the thing at `path` is, for a message, when it is neither a regular file nor absent.
std::string_view KindOfNonRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

}  // namespace

std::string ReplaceableFileProblem(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows a symlink: one to a device would otherwise pass as a link.
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
    return S_ISREG(info.st_mode) ? std::string() : std::string(KindOfNonRegular(info.st_mode));
}

FileBytes ReadWholeFile(const std::filesystem::path& path) {
    FileBytes result;
    // Non-blocking, so that a FIFO cannot hold the open; anything but a regular file is refused.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        result.error = Failure("read", path, std::strerror(errno));
        return result;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = Failure("read", path, S_ISREG(info.st_mode) ? std::strerror(errno) : KindOfNonRegular(info.st_mode));
        ::close(descriptor);
        return result;
    }
    FileHandle file(::fdopen(descriptor, "rb"));
    if (!file) {
        result.error = Failure("read", path, std::strerror(errno));
        ::close(descriptor);
        return result;
    }
    std::uint8_t chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    if (std::ferror(file.get())) {
        result.bytes.clear();
        result.error = Failure("read", path, std::strerror(errno));
    }
    return result;
}

FileResult WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // The rename at the end replaces whatever has the name: a device, a FIFO or a folder there
    // is refused first rather than swapped for a file.
    if (const std::string problem = ReplaceableFileProblem(path); !problem.empty()) return {Failure("write", path, problem)};
    // The temporary name is created new (O_EXCL), so a FIFO or link left under it is never opened.
    std::filesystem::path partial = path;
    partial += ".partial";
    int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EEXIST) {
        partial = path;
        partial += ".partial-" + std::to_string(::getpid());
        ::unlink(partial.c_str());  // this process's own leftover, at worst
        descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (descriptor < 0) return {Failure("write", path, std::strerror(errno))};
    std::error_code error;
    {
        FileHandle file(::fdopen(descriptor, "wb"));
        if (!file) {
            const std::string reason = std::strerror(errno);
            ::close(descriptor);
            std::filesystem::remove(partial, error);
            return {Failure("write", path, reason)};
        }
        const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        const int writeErrno = errno;
        const bool closed = std::fclose(file.release()) == 0;
        if (!written || !closed) {
            const std::string reason = std::strerror(written ? errno : writeErrno);
            std::filesystem::remove(partial, error);
            return {Failure("write", path, reason)};
        }
    }
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return {Failure("write", path, error.message())};
    }
    return {};
}

}  // namespace engine
