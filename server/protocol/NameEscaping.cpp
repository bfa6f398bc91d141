/*
 * Decodes an escaped path segment into raw bytes and judges whether such bytes may go on a board.
 * Decoding never refuses anything, so "%0a" yields a line break and "%ff" a byte that is not
 * UTF-8. CheckBoardText therefore has to run on the decoded text, not on the segment; it returns
 * the reason for a refusal, or nullopt when the text passes.
 */
#include "server/protocol/NameEscaping.h"

namespace lb {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UnescapePathSegment(std::string_view segment) {
    std::string decoded;
    decoded.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const char c = segment[i];
        // Both digits are looked up only when two more characters exist, so a segment ending in
        // "%4" keeps those characters and nothing is read past the end.
        const int high = segment.size() - i >= 3 ? HexDigitValue(segment[i + 1]) : -1;
        const int low = segment.size() - i >= 3 ? HexDigitValue(segment[i + 2]) : -1;
        if (c == '+') {
            decoded.push_back(' ');
        } else if (c == '%' && high >= 0 && low >= 0) {
            // "%2f" gives 2 * 16 + 15 = 47, a slash. The result is not decoded again: "%2541"
            // becomes "%41".
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(c);  // a bare '%' (browsers send "100%" as it is) stays itself
        }
    }
    return decoded;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by sequence length. C0 AF decodes to 0x2F, below the two-byte minimum 0x80, so
        // it is refused.
        const unsigned smallestForLength[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallestForLength[length]) return false;  // overlong
        if (codePoint > 0x10FFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

std::optional<std::string> CheckBoardText(std::string_view text, std::string_view what,
                                          std::size_t maxBytes, bool mayBeEmpty) {
    const std::string subject(what);
    if (text.empty() && !mayBeEmpty) return subject + " is empty";
    if (text.size() > maxBytes) {
        return subject + " is longer than " + std::to_string(maxBytes) + " bytes";
    }
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '|') return subject + " holds a vertical bar";
        if (c == '\n' || c == '\r') return subject + " holds a line break";
        if (byte < 0x20 || byte == 0x7F) return subject + " holds a control character";
    }
    if (!IsValidUtf8(text)) return subject + " is not valid UTF-8";
    return std::nullopt;
}

}  // namespace lb
