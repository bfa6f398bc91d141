#pragma once
// The browser game's files, served beside the leaderboard (swerve-lb --web DIR). Answers a GET
// or HEAD for a path outside the service's own (/lb/..., /health) from the web folder: "/" is
// index.html; the type follows the extension; gzip when the browser takes it (FILE.gz beside
// FILE if the build made one, else compressed once and kept); an entity tag and a modification
// date on every answer, and 304 when the browser's copy is current. /leaderboard.json is made
// here from the board's codes when the folder holds no such file.
//
//   lb::StaticSite site("build/web", lb::RenderWebSettingsJson(board), 64u << 20, log);
//   lb::StaticAnswer answer = site.Answer({target, acceptEncoding, ifNoneMatch, ifModifiedSince});
//   // send answer.reply with answer.fields added (they replace the service's Cache-Control)
//
// Thread-safe. Files are read whole at request time, outside any lock.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/service/LeaderboardService.h"
#include "server/static/CompressedCache.h"
#include "server/static/ContentTypes.h"
#include "server/static/SiteFolder.h"

namespace lb {

struct StaticRequest {
    std::string_view target;           // the request line's path, query included
    std::string_view acceptEncoding;   // the request's header fields; empty when absent
    std::string_view ifNoneMatch;
    std::string_view ifModifiedSince;
};

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct StaticAnswer {
    ServiceReply reply;   // 200, 304 (empty body), 404 or 500
    HeaderFields fields;  // ETag, Last-Modified, Cache-Control, Vary, Content-Encoding
};

class StaticSite {
public:
    // Throws std::runtime_error when `folder` is not a folder. An empty `webSettingsJson` leaves
    // /leaderboard.json to the folder alone.
    StaticSite(const std::filesystem::path& folder, std::string webSettingsJson, std::uint64_t maxFileBytes,
               std::function<void(std::string_view line)> log);

    StaticAnswer Answer(const StaticRequest& request);

private:
    struct Representation {
        std::string entityTag;
        std::time_t modifiedSeconds;
        bool isGzip;
    };

    StaticAnswer AnswerFile(const StaticRequest& request, const FileTraits& traits, const SiteFile& file,
                            bool isPrecompressed);
    StaticAnswer AnswerCompressedOnTheFly(const StaticRequest& request, const FileTraits& traits,
                                          const SiteFile& file);
    StaticAnswer AnswerWebSettings(const StaticRequest& request) const;
    static StaticAnswer Found(const Representation& representation, const char* contentType,
                              std::shared_ptr<const std::string> body);
    static StaticAnswer NotModified(const Representation& representation, const char* contentType);

    SiteFolder folder_;
    std::shared_ptr<const std::string> webSettingsJson_;  // null: none made here
    Representation webSettingsRepresentation_;
    CompressedCache compressed_;
    std::function<void(std::string_view line)> log_;
    std::uint64_t maxFileBytes_;
};

}  // namespace lb
