#pragma once
// The little UTF-8 handling that text entry and the text rasteriser need: checked decoding, so
// that typed text can never split a character or carry an invalid byte into a field.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Utf8 {
public:
    // Bytes of the well-formed sequence starting at text[at], or 0 when the bytes there are not
    // one (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
    static std::size_t SequenceLength(std::string_view text, std::size_t at);
    // The code point of one well-formed sequence (SequenceLength said so).
    static char32_t CodePoint(std::string_view sequence);
    // The well-formed, printable characters of text, in order: invalid bytes and control
    // characters (line breaks and tabs included) are dropped.
    static std::vector<std::string_view> PrintableCharacters(std::string_view text);
    // Byte offset of each character of well-formed text, and the text's length at the end.
    static std::vector<std::size_t> CharacterOffsets(std::string_view text);
};

}  // namespace engine
