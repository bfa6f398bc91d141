/*
 * Turns a request target into a complete HTTP answer. Answer maps the target to a path inside the
 * folder, looks it up, and hands over to one of three helpers: a file sent as it lies on disk
 * (plain or a ready .gz), a file gzipped here and cached, or the settings body held in memory.
 * Each helper compares the browser's validators first and reads or packs content only when they
 * are out of date. Found and NotModified then build the reply, so 200 and 304 answers carry the
 * same caching fields.
 */
#include "server/static/StaticSite.h"

#include <chrono>
#include <cstdio>
#include <zlib.h>

#include "server/static/Gzip.h"
#include "server/static/HttpCaching.h"
#include "server/static/SitePath.h"

namespace lb {
namespace {

constexpr std::size_t kMaxCompressedBytes = 256u << 20;

// Every answer is stored by the browser but revalidated on each use: the build names its files
// without a content hash (swerve.js, swerve.wasm, swerve.data), so an hour of max-age could run
// a new swerve.js against an old swerve.wasm. A revalidation costs one 304 without a body.
constexpr const char* kCacheControl = "no-cache";

constexpr const char* kWebSettingsName = "leaderboard.json";

// Integer division drops the fraction, since HTTP dates have whole seconds:
// 1,700,000,000,900,000,000 ns becomes 1,700,000,000 s. Entity tags are given the full
// nanoseconds.
std::time_t Seconds(std::int64_t mtimeNanoseconds) {
    return static_cast<std::time_t>(mtimeNanoseconds / 1'000'000'000);
}

StaticAnswer NoSuchFile() { return {MakeTextReply(404, "no such file"), {}}; }

}  // namespace

StaticSite::StaticSite(const std::filesystem::path& folder, std::string webSettingsJson,
                       std::uint64_t maxFileBytes, std::function<void(std::string_view line)> log)
    : folder_(folder, maxFileBytes),
      compressed_(kMaxCompressedBytes),
      log_(std::move(log)),
      maxFileBytes_(maxFileBytes) {
    // webSettingsJson_ stays null here, which is what Answer tests before it offers the built-in
    // settings.
    if (webSettingsJson.empty()) return;
    // A content tag (the body changes only with the settings) and the start as its date.
    const auto checksum = crc32(0L, reinterpret_cast<const Bytef*>(webSettingsJson.data()),
                                static_cast<uInt>(webSettingsJson.size()));
    // The longest tag fits: two quotes, 8 hex digits of a 32-bit checksum, a dash, up to 16 digits
    // of size and "-settings" make 36 characters, 37 with the terminator.
    char tag[48];
    std::snprintf(tag, sizeof tag, "\"%lx-%zx-settings\"", static_cast<unsigned long>(checksum),
                  webSettingsJson.size());
    const std::time_t startedSeconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    webSettingsRepresentation_ = {tag, startedSeconds, false};
    // The move comes last because the checksum and the size above are taken from the same string.
    webSettingsJson_ = std::make_shared<const std::string>(std::move(webSettingsJson));
}

StaticAnswer StaticSite::Answer(const StaticRequest& request) {
    const std::optional<std::string> relative = SiteRelativePath(request.target);
    if (!relative) return NoSuchFile();
    try {
        const auto found = folder_.Find(*relative);
        if (const auto* refusal = std::get_if<SiteRefusal>(&found)) {
            // The client sees the same 404 as for a missing file, so the log line is the one place
            // that tells the size limit was the cause.
            if (*refusal == SiteRefusal::TooLarge) {
                log_("swerve-lb: web: not serving " + *relative + ": larger than " +
                     std::to_string(maxFileBytes_) + " bytes (the largest file served)");
            } else if (*relative == kWebSettingsName && webSettingsJson_ && !folder_.HoldsEntry(kWebSettingsName)) {
                // Reached only after the look-up refused the name and the folder reports no entry
                // under it; an entry that exists but is refused keeps its 404 and is not hidden by
                // the built-in settings.
                return AnswerWebSettings(request);
            }
            return NoSuchFile();
        }
        const SiteFile& file = std::get<SiteFile>(found);
        // Traits come from the requested name, without ".gz", so a packed swerve.js is still
        // labelled as JavaScript and not as an archive.
        const FileTraits& traits = TraitsOfFile(*relative);
        if (AcceptsGzip(request.acceptEncoding)) {
            // The plain file was found before this point, so a lone FILE.gz does not answer for
            // FILE. If the .gz is refused, the request falls through to compression here or to the
            // plain bytes.
            const auto precompressed = folder_.Find(*relative + ".gz");
            if (const auto* packed = std::get_if<SiteFile>(&precompressed)) {
                return AnswerFile(request, traits, *packed, true);
            }
            if (traits.isCompressible) return AnswerCompressedOnTheFly(request, traits, file);
        }
        return AnswerFile(request, traits, file, false);
    } catch (const std::exception& error) {  // out of memory while reading or compressing
        log_("swerve-lb: web: could not answer " + *relative + ": " + error.what());
        return {MakeTextReply(500, "could not read the file"), {}};
    }
}

StaticAnswer StaticSite::AnswerFile(const StaticRequest& request, const FileTraits& traits, const SiteFile& file,
                                    bool isPrecompressed) {
    // The variant is an input of the tag, so that the plain, ready-packed and packed-here forms of
    // one URL are told apart when a browser revalidates.
    const char* variant = isPrecompressed ? "gzip-file" : "";
    const Representation expected{EntityTag(file.sizeBytes, file.mtimeNanoseconds, variant),
                                  Seconds(file.mtimeNanoseconds), isPrecompressed};
    // Size and time from the look-up are enough to decide on a 304, so a current browser copy
    // costs no file read.
    if (IsNotModified(request.ifNoneMatch, request.ifModifiedSince, expected.entityTag, expected.modifiedSeconds)) {
        return NotModified(expected, traits.contentType);
    }
    std::optional<SiteFileBytes> read = folder_.Read(file);
    if (!read) return NoSuchFile();
    // Tagged as read: the file may have changed between the look-up and the open.
    const Representation sent{EntityTag(read->file.sizeBytes, read->file.mtimeNanoseconds, variant),
                              Seconds(read->file.mtimeNanoseconds), isPrecompressed};
    return Found(sent, traits.contentType, std::make_shared<const std::string>(std::move(read->bytes)));
}

StaticAnswer StaticSite::AnswerCompressedOnTheFly(const StaticRequest& request, const FileTraits& traits,
                                                  const SiteFile& file) {
    Representation representation{EntityTag(file.sizeBytes, file.mtimeNanoseconds, "gzip"),
                                  Seconds(file.mtimeNanoseconds), true};
    if (IsNotModified(request.ifNoneMatch, request.ifModifiedSince, representation.entityTag,
                      representation.modifiedSeconds)) {
        return NotModified(representation, traits.contentType);
    }
    // On a hit the tag built from the look-up stands. On a miss the bytes are cached under the
    // file as it was read, and the tag is rebuilt from the same data, so that body, cache key and
    // tag agree even if the file changed in between.
    std::shared_ptr<const std::string> packed = compressed_.Find(file);
    if (!packed) {
        std::optional<SiteFileBytes> read = folder_.Read(file);
        if (!read) return NoSuchFile();
        packed = compressed_.Keep(read->file, GzipCompress(read->bytes));
        representation = {EntityTag(read->file.sizeBytes, read->file.mtimeNanoseconds, "gzip"),
                          Seconds(read->file.mtimeNanoseconds), true};
    }
    return Found(representation, traits.contentType, std::move(packed));
}

StaticAnswer StaticSite::AnswerWebSettings(const StaticRequest& request) const {
    const char* contentType = TraitsOfFile(kWebSettingsName).contentType;
    if (IsNotModified(request.ifNoneMatch, request.ifModifiedSince, webSettingsRepresentation_.entityTag,
                      webSettingsRepresentation_.modifiedSeconds)) {
        return NotModified(webSettingsRepresentation_, contentType);
    }
    return Found(webSettingsRepresentation_, contentType, webSettingsJson_);
}

// Vary is sent with uncompressed answers too: the form depends on Accept-Encoding, and a shared
// cache without this field could hand gzip bytes to a client that did not ask for them.
StaticAnswer StaticSite::Found(const Representation& representation, const char* contentType,
                               std::shared_ptr<const std::string> body) {
    StaticAnswer answer{ServiceReply{200, contentType, std::move(body)}, {}};
    answer.fields = {{"ETag", representation.entityTag},
                     {"Last-Modified", HttpDate(representation.modifiedSeconds)},
                     {"Cache-Control", kCacheControl},
                     {"Vary", "Accept-Encoding"}};
    if (representation.isGzip) answer.fields.emplace_back("Content-Encoding", "gzip");
    return answer;
}

StaticAnswer StaticSite::NotModified(const Representation& representation, const char* contentType) {
    // One empty body is shared by all 304 answers; C++ initialises a local static once even when
    // threads race to it.
    static const auto empty = std::make_shared<const std::string>();
    Representation withoutCoding = representation;
    withoutCoding.isGzip = false;  // a 304 describes no body, so it names no coding
    StaticAnswer answer = Found(withoutCoding, contentType, empty);
    // Found sets 200, so the status is replaced after the fields are in place.
    answer.reply.status = 304;
    return answer;
}

}  // namespace lb
