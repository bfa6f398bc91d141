/*
 * Reads the leaderboard's addresses and codes from a JSON file and gives back either complete
 * settings or a text saying why there are none. Load reads the file under a size limit and passes
 * the text to Parse, which wants all four keys as strings before it checks their contents. The
 * check helpers return an empty string for a good value, and the first complaint ends the work, so
 * partly filled settings are not returned. The messages name the key concerned but not its value,
 * because they end up in the log.
 */
#include "game/services/LeaderboardSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace VantryGames {
namespace {

// The limit is inclusive: 65536 bytes are accepted, 65537 are refused.
constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// Plain ranges instead of std::isalnum, whose answer depends on the locale and which is undefined
// for negative char values.
bool IsCodeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Codes are appended to the address as they are, so anything that could change the address's
// meaning ('/', '?', '#', '%', spaces) is refused rather than sent.
std::string CheckCode(const std::string& code, const char* key) {
    if (code.empty() || code.size() > 128) return std::string("\"") + key + "\" must be 1 to 128 characters long";
    for (const char c : code) {
        if (!IsCodeCharacter(c)) return std::string("\"") + key + "\" may hold only letters, digits, '_' and '-'";
    }
    return {};
}

std::string CheckAddress(const std::string& url, const char* key) {
    const bool http = url.rfind("http://", 0) == 0 && url.size() > 7;
    const bool https = url.rfind("https://", 0) == 0 && url.size() > 8;
    if (!http && !https) return std::string("\"") + key + "\" must be an http:// or https:// address";
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return std::string("\"") + key + "\" must not hold spaces or control characters";
        }
    }
    return {};
}

}  // namespace

// With HOME=/home/player and no absolute XDG_DATA_HOME this gives
// /home/player/.local/share/swerve/leaderboard.json. An empty path means that neither variable was
// usable; Load reports that before it opens anything.
std::filesystem::path LeaderboardSettings::DefaultPath() {
    std::filesystem::path dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        dataHome = xdg;  // relative values are invalid by the XDG rules and ignored
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        dataHome = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return dataHome / "swerve" / "leaderboard.json";
}

std::variant<LeaderboardSettings, std::string> LeaderboardSettings::Load(const std::filesystem::path& file) {
    const std::string where = "leaderboard: settings file " + file.string();
    if (file.empty()) return std::string("leaderboard: no settings file (neither XDG_DATA_HOME nor HOME is set)");
    // Non-blocking and regular files only: a FIFO here would hold the start-up for ever.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return where + " cannot be read (" + std::strerror(errno) +
               "); write one with baseUrl, probeUrl, privateCode and publicCode (see swerve(6)), or in "
               "the source tree start the local server (scripts/start-leaderboard.sh start), which writes it";
    }
    struct stat info {};
    // Asked of the open descriptor, not of the path, so the file examined is the one read even if
    // the path is replaced meanwhile. st_mode is looked at only after fstat has succeeded.
    const bool isRegular = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    std::string text;
    bool readFailed = false;
    if (isRegular && info.st_size <= static_cast<off_t>(kMaxSettingsFileBytes)) {
        char buffer[4096];
        // The file may grow after fstat, so the loop keeps its own bound. It stops after the read
        // that passes the limit, which leaves at most 65536 + 4096 bytes in memory.
        while (text.size() <= kMaxSettingsFileBytes) {
            const ssize_t got = ::read(descriptor, buffer, sizeof(buffer));
            // A signal interrupted the read before any data came; this is no failure, so it is
            // tried again.
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                readFailed = got < 0;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(descriptor);
    if (!isRegular) return where + " is not a regular file; name a JSON file";
    if (readFailed) return where + " cannot be read (" + std::strerror(errno) + ")";
    // Both sizes are needed: a file already too big was not read and left text empty, while one
    // that grew during reading shows only in text.
    if (info.st_size > static_cast<off_t>(kMaxSettingsFileBytes) || text.size() > kMaxSettingsFileBytes) {
        return where + " is over 64 KiB; it should hold four short values";
    }
    auto parsed = Parse(text);
    // Parse does not know the file, so its reason gets the path put in front here.
    if (auto* error = std::get_if<std::string>(&parsed)) return where + ": " + *error;
    return parsed;
}

std::variant<LeaderboardSettings, std::string> LeaderboardSettings::Parse(std::string_view jsonText) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& error) {
        // The library's own message quotes the text it read, which may be a code.
        return "not valid JSON (near byte " + std::to_string(error.byte) + ")";
    }
    // An array or a bare number is valid JSON as well; stopping it here gives a clearer reason
    // than a missing key.
    if (!document.is_object()) return std::string("must hold one JSON object");
    LeaderboardSettings settings;
    // Each key is paired with the field it fills, so one loop checks and copies them all. Keys
    // outside this table are ignored.
    const std::pair<const char*, std::string*> fields[] = {{"baseUrl", &settings.baseUrl},
                                                           {"probeUrl", &settings.probeUrl},
                                                           {"privateCode", &settings.privateCode},
                                                           {"publicCode", &settings.publicCode}};
    for (const auto& [key, target] : fields) {
        const auto found = document.find(key);
        if (found == document.end()) return std::string("the key \"") + key + "\" is missing";
        if (!found->is_string()) return std::string("\"") + key + "\" must be a text";
        *target = found->get<std::string>();
    }
    // The list is built before the loop starts, so all four checks run; the first complaint in
    // this order is the one reported.
    for (const std::string& error : {CheckAddress(settings.baseUrl, "baseUrl"), CheckAddress(settings.probeUrl, "probeUrl"),
                                     CheckCode(settings.privateCode, "privateCode"),
                                     CheckCode(settings.publicCode, "publicCode")}) {
        if (!error.empty()) return error;
    }
    return settings;
}

}  // namespace VantryGames
