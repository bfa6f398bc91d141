#pragma once
// The app's files: its cache folder, path joining, and whole-file reads and writes that report
// failures as text instead of throwing.
//
//   const std::string path = JoinPath(CacheFolder(), "Screenshot.png");
//   if (FileResult written = WriteWholeFile(path, bytes); !written) Log::Warning(written.error);
//   FileBytes read = ReadWholeFile(path);          // read.error names the file and the reason
//
// The cache folder is a setting (SetCacheFolder, e.g. from the command line); by default it is
// ${XDG_CACHE_HOME:-$HOME/.cache}/swerve, or a folder under the system's temporary directory
// when neither is usable. It is created when it is asked for.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FileResult {
    std::string error;  // empty on success: "files: cannot write <path>: <reason>"
    explicit operator bool() const { return error.empty(); }
};

struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success; then bytes holds the whole file
    explicit operator bool() const { return error.empty(); }
};

// The cache folder, created (with its parents) if missing; a failure to create it is logged
// once and the path is still returned, so the write that follows reports the error.
std::string CacheFolder();
// Chooses the cache folder; an empty path goes back to the default.
void SetCacheFolder(std::filesystem::path folder);
// The default, from the environment: $XDG_CACHE_HOME/swerve (when absolute), else
// $HOME/.cache/swerve, else <temporary directory>/swerve-cache.
std::filesystem::path DefaultCacheFolder();

// folder + "/" + name; a name that is an absolute path stands alone, as in std::filesystem.
std::string JoinPath(std::string_view folder, std::string_view name);

// Regular files only: a folder, FIFO or device is refused without waiting on it.
FileBytes ReadWholeFile(const std::filesystem::path& path);
// "" when the path names a regular file (through links) or nothing yet, so a write may create or
// replace it; otherwise why not ("it is a device", "it is a FIFO", "it is a folder", ...).
std::string ReplaceableFileProblem(const std::filesystem::path& path);
// Creates or replaces a regular file; anything else at the path is refused and left alone. The bytes go to a temporary file beside it first, which then
// replaces it, so a failed write leaves the previous file whole.
FileResult WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace engine
