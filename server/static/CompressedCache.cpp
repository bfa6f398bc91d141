#include "server/static/CompressedCache.h"

namespace lb {

CompressedCache::CompressedCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

std::shared_ptr<const std::string> CompressedCache::Find(const SiteFile& file) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(file.realPath.native());
    if (found == entries_.end() || found->second.sizeBytes != file.sizeBytes ||
        found->second.mtimeNanoseconds != file.mtimeNanoseconds) {
        return nullptr;
    }
    return found->second.compressed;
}

std::shared_ptr<const std::string> CompressedCache::Keep(const SiteFile& file, std::string compressed) {
    auto kept = std::make_shared<const std::string>(std::move(compressed));
    if (kept->size() > maxBytes_) return kept;
    std::lock_guard lock(mutex_);
    if (const auto old = entries_.find(file.realPath.native()); old != entries_.end()) {
        keptBytes_ -= old->second.compressed->size();
        entries_.erase(old);
    }
    // A web build is a handful of files, far below the cap; when a folder holds more, dropping
    // whichever entries come first is enough to keep memory bounded.
    while (keptBytes_ + kept->size() > maxBytes_ && !entries_.empty()) {
        keptBytes_ -= entries_.begin()->second.compressed->size();
        entries_.erase(entries_.begin());
    }
    entries_.emplace(file.realPath.native(), Entry{file.sizeBytes, file.mtimeNanoseconds, kept});
    keptBytes_ += kept->size();
    return kept;
}

}  // namespace lb
