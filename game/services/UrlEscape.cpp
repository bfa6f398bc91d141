/*
 * Works byte by byte without decoding, so a multi-byte character becomes several percent groups
 * and malformed UTF-8 raises no error.
 */
#include "game/services/UrlEscape.h"

namespace VantryGames {
namespace {
bool NeedsPercent(unsigned char byte) {
    if (byte < 0x20 || byte > 0x7E) return true;
    constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    return kReserved.find(static_cast<char>(byte)) != std::string_view::npos;
}
}  // namespace

std::string UrlEscape(std::string_view utf8Text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    // Worst case is three output characters per input byte, so the appends need no reallocation.
    escaped.reserve(utf8Text.size() * 3);
    for (const char c : utf8Text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested first because NeedsPercent returns false for 0x20, which would otherwise be
        // copied raw.
        if (byte == ' ') {
            escaped += '+';
        } else if (NeedsPercent(byte)) {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace VantryGames
