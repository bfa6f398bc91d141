/*
 * Splits UTF-8 text into characters without trusting its bytes. SequenceLength() is the gate: it
 * checks lead byte, length, continuation bytes and decoded value, and the two scanning methods
 * step through the text by its answer, moving one byte on when it is 0.
 */
#include "engine/core/Utf8.h"

#include <cstdint>

namespace engine {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

bool IsControl(char32_t codePoint) { return codePoint < 0x20u || (codePoint >= 0x7Fu && codePoint <= 0x9Fu); }

}  // namespace

char32_t Utf8::CodePoint(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    // The mask keeps the lead byte's payload: 0x0F for three bytes. E2 82 AC gives 0x2, then 0x82,
    // then 0x20AC.
    char32_t value = lead & (0x7Fu >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i) value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    return value;
}

std::size_t Utf8::SequenceLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80u) return 1;
    if (lead >= 0xC2u && lead <= 0xDFu) length = 2;
    else if (lead >= 0xE0u && lead <= 0xEFu) length = 3;
    else if (lead >= 0xF0u && lead <= 0xF4u) length = 4;
    else return 0;  // a continuation byte, an overlong lead (C0, C1) or beyond F4
    // Must precede the loop, which indexes up to length - 1 bytes past at.
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    const std::uint32_t codePoint = CodePoint(text.substr(at, length));
    // Rejects values that fit in fewer bytes, such as E0 80 80, which decodes to 0, and
    // surrogates.
    if (length == 3 && (codePoint < 0x800u || (codePoint >= 0xD800u && codePoint <= 0xDFFFu))) return 0;
    if (length == 4 && (codePoint < 0x10000u || codePoint > 0x10FFFFu)) return 0;
    return length;
}

std::vector<std::string_view> Utf8::PrintableCharacters(std::string_view text) {
    // The views point into text's storage, so they are valid only as long as it is.
    std::vector<std::string_view> characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            ++at;  // skip the bad byte and look for the next character
            continue;
        }
        const std::string_view character = text.substr(at, length);
        if (!IsControl(CodePoint(character))) characters.push_back(character);
        at += length;
    }
    return characters;
}

std::vector<std::size_t> Utf8::CharacterOffsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    while (at < text.size()) {
        offsets.push_back(at);
        const std::size_t length = SequenceLength(text, at);
        at += length == 0 ? 1 : length;
    }
    // The closing offset lets character i span offsets[i] to offsets[i + 1]: a one-byte then a
    // two-byte character give 0, 1, 3, and empty text gives just 0.
    offsets.push_back(text.size());
    return offsets;
}

}  // namespace engine
