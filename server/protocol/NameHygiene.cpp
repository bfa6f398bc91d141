#include "server/protocol/NameHygiene.h"

#include <array>

namespace lb {
namespace {

struct Utf8Range {
    char32_t first;
    char32_t last;
};
constexpr std::array<Utf8Range, 4> kHiddenRanges{{
    {0x200B, 0x200F},  // zero-width space, joiners, direction marks
    {0x202A, 0x202E},  // bidirectional embeddings and overrides
    {0x2066, 0x2069},  // bidirectional isolates
    {0xFEFF, 0xFEFF},  // zero-width no-break space (byte order mark)
}};

}  // namespace

bool HoldsHiddenCharacter(std::string_view text) {
    // Every character above lies in U+0800-U+FFFF: a three-byte sequence 1110xxxx 10xxxxxx 10xxxxxx.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto second = static_cast<unsigned char>(text[i + 1]);
        const auto third = static_cast<unsigned char>(text[i + 2]);
        if ((lead & 0xF0) != 0xE0 || (second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) continue;
        const char32_t codePoint = (char32_t{lead} & 0x0F) << 12 | (char32_t{second} & 0x3F) << 6 | (third & 0x3F);
        for (const Utf8Range& range : kHiddenRanges) {
            if (codePoint >= range.first && codePoint <= range.last) return true;
        }
    }
    return false;
}

std::optional<std::string> TidyBoardName(std::string& name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        if (name.empty()) return std::nullopt;  // CheckBoardText says "is empty"
        return "name is only spaces";
    }
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (HoldsHiddenCharacter(name)) {
        return "name holds an invisible or direction-changing character (zero-width or bidirectional control)";
    }
    return std::nullopt;
}

}  // namespace lb
