/*
 * Looks up a file name's media type and compressibility by comparing its end with a fixed table,
 * and falls back to a generic binary type.
 */
#include "server/static/ContentTypes.h"

#include <array>

namespace lb {
namespace {

struct ExtensionTraits {
    std::string_view extension;  // with its dot, lower case
    FileTraits traits;
};

// The count must equal the number of rows. A larger one would add rows with an empty extension,
// which matches every name, and a null contentType.
constexpr std::array<ExtensionTraits, 11> kKnownExtensions{{
    {".html", {"text/html; charset=utf-8", true}},
    {".js", {"text/javascript; charset=utf-8", true}},
    {".wasm", {"application/wasm", true}},
    {".json", {"application/json", true}},
    {".webmanifest", {"application/manifest+json", true}},
    {".png", {"image/png", false}},
    {".svg", {"image/svg+xml", true}},
    {".css", {"text/css; charset=utf-8", true}},
    {".data", {"application/octet-stream", true}},
    {".txt", {"text/plain; charset=utf-8", true}},
    {".ico", {"image/x-icon", false}},
}};

constexpr FileTraits kUnknown{"application/octet-stream", false};

// Only the name's own letters are lowered, so the suffix must already be lower case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix) {
    if (text.size() < lowerSuffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - lowerSuffix.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerSuffix[i]) return false;
    }
    return true;
}

}  // namespace

const FileTraits& TraitsOfFile(std::string_view fileName) {
    // Row order is free: the dot is part of the suffix, so "a.json" cannot match ".js".
    for (const ExtensionTraits& known : kKnownExtensions) {
        if (EndsWithIgnoringCase(fileName, known.extension)) return known.traits;
    }
    return kUnknown;
}

}  // namespace lb
