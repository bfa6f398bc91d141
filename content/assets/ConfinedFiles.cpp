#include "content/assets/ConfinedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace content::assets {
namespace {

FileRead Refused(std::string reason) {
    FileRead result;
    result.refusal = std::move(reason);
    return result;
}

// The path for a log line: control bytes (a decoded %00 or %0A) shown as '?'.
std::string Quoted(std::string_view path) {
    std::string shown(path);
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    return "'" + shown + "'";
}

// The reason a path as a file names it may not be used, or empty.
std::string PathProblem(std::string_view relative) {
    if (relative.empty()) return "an empty path";
    if (relative.find('\0') != std::string_view::npos) return Quoted(relative) + " holds a NUL byte";
    if (relative.front() == '/') return Quoted(relative) + " is an absolute path; only files inside the assets folder are read";
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.substr(start, end - start) == "..") {
            return Quoted(relative) + " climbs out with '..'; only files inside the assets folder are read";
        }
        start = end + 1;
    }
    return {};
}

// Where an open descriptor really is, when the system says (Linux's /proc); empty otherwise.
std::string OpenedPath(int fd) {
#ifdef __linux__
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof target) return std::string(target, static_cast<std::size_t>(length));
#else
    (void)fd;
#endif
    return {};
}

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ConfinedFolder::ConfinedFolder(std::filesystem::path canonical) : canonical_(std::move(canonical)), prefix_(canonical_.string()) {
    if (prefix_.empty() || prefix_.back() != '/') prefix_ += '/';
}

std::optional<ConfinedFolder> ConfinedFolder::Resolve(const std::filesystem::path& folder, std::string& why) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(folder.empty() ? std::filesystem::path(".") : folder, error);
    if (error) {
        why = "cannot resolve the folder " + Quoted(folder.string()) + ": " + error.message();
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(canonical, error)) {
        why = Quoted(folder.string()) + " is not a folder";
        return std::nullopt;
    }
    return ConfinedFolder(std::move(canonical));
}

FileRead ConfinedFolder::Check(std::string_view relative, std::filesystem::path& resolved) const {
    if (std::string problem = PathProblem(relative); !problem.empty()) return Refused(std::move(problem));
    std::error_code error;
    const std::filesystem::path candidate = canonical_ / std::filesystem::path(std::string(relative));
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
        FileRead result;
        result.missing = true;
        return result;
    }
    // canonical() resolves every link on the way, so a link that points out is seen as out.
    resolved = std::filesystem::canonical(candidate, error);
    if (error) return Refused(Quoted(relative) + " cannot be resolved (" + error.message() + ")");
    if (!resolved.string().starts_with(prefix_)) return Refused(Quoted(relative) + " is a link out of the assets folder");
    const std::filesystem::file_status status = std::filesystem::status(resolved, error);
    if (error || status.type() != std::filesystem::file_type::regular) {
        return Refused(Quoted(relative) + " is not a regular file");
    }
    return {};
}

FileRead ConfinedFolder::Read(std::string_view relative, std::size_t maxBytes) const {
    std::filesystem::path resolved;
    FileRead checked = Check(relative, resolved);
    if (checked.missing || !checked.refusal.empty()) return checked;
    // The checks above looked at the path; these look at what was opened. O_NOFOLLOW refuses a
    // final link swapped in since, O_NONBLOCK keeps a FIFO swapped in from blocking the open.
    Descriptor file;
    file.fd = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) return Refused("cannot open " + Quoted(relative) + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return Refused(Quoted(relative) + " is not a regular file");
    // A folder on the way swapped for a link between the check and the open would lead out.
    if (const std::string opened = OpenedPath(file.fd); !opened.empty() && !opened.starts_with(prefix_)) {
        return Refused(Quoted(relative) + " was moved out of the assets folder while it was opened");
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return Refused(Quoted(relative) + " holds " + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(maxBytes) + " an asset may read");
    }
    FileRead result;
    result.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t got = ::read(file.fd, result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Refused("cannot read " + Quoted(relative) + ": " + std::strerror(errno));
        if (got == 0) return Refused(Quoted(relative) + " shrank while it was read");
        done += static_cast<std::size_t>(got);
    }
    return result;
}

}  // namespace content::assets
