#pragma once
// The HTTP rules a browser's cache and service worker rely on: entity tags, HTTP dates, the
// conditional request fields (answered 304 when the copy the browser holds is current) and
// Accept-Encoding.
//
//   std::string tag = lb::EntityTag(sizeBytes, mtimeNanoseconds, "");   // "\"1f40-17a3...\""
//   if (lb::IsNotModified(ifNoneMatch, ifModifiedSince, tag, mtimeSeconds)) { /* 304 */ }

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lb {

// A strong tag from a file's size and modification time; `variant` ("" or "gzip") tells the
// representations of one file apart, as a strong tag must.
std::string EntityTag(std::uint64_t sizeBytes, std::int64_t mtimeNanoseconds, std::string_view variant);

std::string HttpDate(std::time_t secondsSinceEpoch);        // "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<std::time_t> ParseHttpDate(std::string_view text);  // that form only; else nullopt

// If-None-Match wins when present (weak comparison, "*" matches); otherwise If-Modified-Since is
// compared with the modification time in whole seconds. Empty fields are absent.
bool IsNotModified(std::string_view ifNoneMatch, std::string_view ifModifiedSince,
                   std::string_view entityTag, std::time_t modifiedSeconds);

// True when Accept-Encoding lists gzip (or x-gzip, or "*" without a gzip entry) with q above 0.
bool AcceptsGzip(std::string_view acceptEncoding);

}  // namespace lb
