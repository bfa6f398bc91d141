#pragma once
// Gzip answers made on the fly, kept so that each version of a file is compressed once. An entry
// belongs to a file's real path and is current while the file's size and modification time are
// those it was made from; a changed file simply replaces its entry.
//
//   lb::CompressedCache cache(128u << 20);
//   auto packed = cache.Find(file);                           // null when absent or stale
//   if (!packed) packed = cache.Keep(readFile, GzipCompress(readFile.bytes));
//
// Thread-safe. The lock covers only the map: reading and compressing happen outside it, so two
// threads that miss the same file at the same moment may both compress it (the second result
// replaces the first; both are the same bytes).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/static/SiteFolder.h"

namespace lb {

class CompressedCache {
public:
    explicit CompressedCache(std::size_t maxBytes);  // total compressed bytes kept

    std::shared_ptr<const std::string> Find(const SiteFile& file) const;
    // Returns the kept bytes; past the total cap older entries are dropped (an entry larger than
    // the cap is returned without being kept).
    std::shared_ptr<const std::string> Keep(const SiteFile& file, std::string compressed);

private:
    struct Entry {
        std::uint64_t sizeBytes;
        std::int64_t mtimeNanoseconds;
        std::shared_ptr<const std::string> compressed;
    };

    std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;  // by real path
    std::size_t keptBytes_ = 0;
};

}  // namespace lb
