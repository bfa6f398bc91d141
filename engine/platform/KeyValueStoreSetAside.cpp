/*
 * Renames a store file and its companions to a free name stamped with the current UTC second. The
 * name is settled first, then the main file moves, then each companion that exists. The first
 * failed rename ends the work, and whatever has moved by then stays moved.
 */
#include "engine/platform/KeyValueStoreSetAside.h"

#include <array>
#include <ctime>
#include <system_error>

namespace engine {
namespace {

constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

std::string UtcTimestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// Companion names count too, since a POSIX rename replaces an existing file and would destroy the
// log of a set moved earlier. symlink_status does not follow links, so a dangling link also counts
// as taken.
bool IsNameTaken(const std::filesystem::path& candidate) {
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored))) return true;
    for (const char* suffix : kCompanionSuffixes) {
        if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(candidate, suffix), ignored))) return true;
    }
    return false;
}

}  // namespace

SetAsideResult SetDamagedStoreFileAside(const std::filesystem::path& filePath) {
    const std::filesystem::path base = WithSuffix(filePath, ".corrupt-" + UtcTimestampNow());
    std::filesystem::path aside = base;
    // Each try starts again from base: if x.corrupt-20240102T030405Z is taken, the next tries end
    // in Z-2, then Z-3, not Z-2-3.
    for (int attempt = 2; IsNameTaken(aside); ++attempt) aside = WithSuffix(base, "-" + std::to_string(attempt));

    SetAsideResult result;
    std::error_code error;
    std::filesystem::rename(filePath, aside, error);
    if (error) {
        result.error = "cannot rename it to " + aside.string() + ": " + error.message();
        return result;
    }
    // Set before the companions move, so a failure further down returns both the new path and an
    // error.
    result.asidePath = aside;
    for (const char* suffix : kCompanionSuffixes) {
        const std::filesystem::path companion = WithSuffix(filePath, suffix);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(companion, ignored))) continue;
        std::filesystem::rename(companion, WithSuffix(aside, suffix), error);
        if (error) {
            // A companion left behind would be read as part of the new file: report, so that the
            // caller does not start one here.
            result.error = "moved it to " + aside.string() + " but cannot move " + companion.string() + ": " +
                           error.message();
            return result;
        }
    }
    return result;
}

}  // namespace engine
