#include "engine/platform/Files.h"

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

FileBytes ReadWholeFile(const std::filesystem::path& path) {
    FileBytes result;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        result.error = Failure("read", path, "it is a folder");
        return result;
    }
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.error = Failure("read", path, std::strerror(errno));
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
    std::filesystem::path partial = path;
    partial += ".partial";
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return {Failure("write", path, "it is a folder")};
    {
        FileHandle file(std::fopen(partial.c_str(), "wb"));
        if (!file) return {Failure("write", path, std::strerror(errno))};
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
