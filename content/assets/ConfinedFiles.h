#pragma once
// Reading the files a drop-in asset names, confined to the assets folder. A model or a sound is
// outside input (players download skin packs), so every path it names is checked before it is
// opened: relative, no "..", no link that leads out of the folder, a regular file (never a FIFO
// or a device, which would block start-up), and never more bytes than the file really holds.
//
//   std::string why;
//   const auto folder = ConfinedFolder::Resolve(assetsFolder, why);   // nullopt: why says so
//   FileRead read = folder->Read("car_bus.bin", kMaxAssetFileBytes);
//   if (read.refusal.empty() && !read.missing) Use(read.bytes);
//
// Paths are taken as a file names them, already percent-decoded: the check sees what open sees.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content::assets {

// The most one asset file may hold; a model's reads together may take twice this.
inline constexpr std::size_t kMaxAssetFileBytes = std::size_t{64} << 20;

struct FileRead {
    std::vector<std::uint8_t> bytes;
    bool missing = false;  // nothing at that path (not a refusal: the file simply is not there)
    std::string refusal;   // why the file may not or could not be read; empty on success
};

class ConfinedFolder {
public:
    // The folder by its canonical path; nullopt, with the reason, when it cannot be resolved.
    static std::optional<ConfinedFolder> Resolve(const std::filesystem::path& folder, std::string& why);

    const std::filesystem::path& Path() const { return canonical_; }
    // Where `relative` leads: the canonical file inside the folder, or missing / a refusal.
    FileRead Check(std::string_view relative, std::filesystem::path& resolved) const;
    // The whole file `relative` names, at most maxBytes (more is a refusal).
    FileRead Read(std::string_view relative, std::size_t maxBytes) const;

private:
    explicit ConfinedFolder(std::filesystem::path canonical);

    std::filesystem::path canonical_;
    std::string prefix_;  // canonical_ with a trailing '/'
};

}  // namespace content::assets
