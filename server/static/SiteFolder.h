#pragma once
// The web folder on disk: finds a request's file by its real path and reads it, refusing
// anything that is not a regular file inside the folder. Never opens a FIFO or a device (the
// type is checked before opening, and the file is opened non-blocking and checked again), and
// never reads more than the size cap.
//
//   lb::SiteFolder folder("build/web", 64u << 20);        // throws when it is not a folder
//   auto found = folder.Find("icons/icon-192.png");        // a relative path from SiteRelativePath
//   if (auto* file = std::get_if<lb::SiteFile>(&found)) { auto bytes = folder.Read(*file); }
//
// Thread-safe: it holds no state but the folder's real path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lb {

struct SiteFile {
    std::filesystem::path realPath;  // symbolic links resolved; always inside the folder
    std::uint64_t sizeBytes = 0;
    std::int64_t mtimeNanoseconds = 0;  // since the epoch
};

enum class SiteRefusal {
    Missing,   // absent, outside the folder, not a regular file, or unreadable: 404
    TooLarge,  // a regular file above the cap: 404, and worth a log line
};

struct SiteFileBytes {
    SiteFile file;      // as found when it was opened (the file may have changed since Find)
    std::string bytes;
};

class SiteFolder {
public:
    SiteFolder(const std::filesystem::path& folder, std::uint64_t maxFileBytes);

    const std::filesystem::path& RealPath() const { return realPath_; }
    std::variant<SiteFile, SiteRefusal> Find(std::string_view relativePath) const;
    bool HoldsEntry(std::string_view relativePath) const;  // anything by that name, even refused
    // nullopt: gone, no longer regular, grown past the cap, or unreadable.
    std::optional<SiteFileBytes> Read(const SiteFile& file) const;

private:
    std::filesystem::path realPath_;
    std::uint64_t maxFileBytes_;
};

}  // namespace lb
