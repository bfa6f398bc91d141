#pragma once
// Moves a damaged store file out of the way so that a new one can take its place without the old
// data being lost: "<path>" becomes "<path>.corrupt-<UTC time>" (a counter is added when that name
// is taken) and its SQLite companions (-wal, -shm, -journal) follow it under the same new name,
// so they stay a consistent set and none of them is ever applied to the new file.

#include <filesystem>
#include <string>

namespace engine {

struct SetAsideResult {
    std::filesystem::path asidePath;  // where the main file went (empty when it did not move)
    std::string error;                // empty on success
};

SetAsideResult SetDamagedStoreFileAside(const std::filesystem::path& filePath);

}  // namespace engine
