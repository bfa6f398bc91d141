/*
 * Turns a request target into a relative path by cutting the query, decoding escapes and checking
 * each segment. Decoding comes before the check, so an escaped dot or slash is judged as the
 * character it stands for.
 */
#include "server/static/SitePath.h"

namespace lb {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> DecodePercentEscapes(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // An escape needs three characters from the percent sign on: in "a%2" only two remain.
        if (text.size() - i < 3) return std::nullopt;  // a cut-off escape
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%2D" gives 2 * 16 + 13 = 45, a hyphen. The output is not scanned again, so "%252e"
        // becomes the literal text "%2e".
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

bool IsAcceptedSegment(std::string_view segment) {
    if (segment.empty() || segment.front() == '.') return false;
    for (const char c : segment) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20
        // where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> SiteRelativePath(std::string_view target) {
    const std::size_t query = target.find('?');
    if (query != std::string_view::npos) target = target.substr(0, query);
    if (target.empty() || target.front() != '/') return std::nullopt;
    if (target == "/") return "index.html";
    std::optional<std::string> decoded = DecodePercentEscapes(target.substr(1));
    if (!decoded) return std::nullopt;
    std::string_view rest = *decoded;
    while (true) {
        const std::size_t slash = rest.find('/');
        // After a trailing slash the rest is empty, and this check refuses it before the loop can
        // end.
        if (!IsAcceptedSegment(rest.substr(0, slash))) return std::nullopt;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return decoded;
}

}  // namespace lb
