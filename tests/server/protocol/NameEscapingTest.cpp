/*
 * Checks the two steps a name from a URL goes through: UnescapePathSegment turns an escaped
 * segment into bytes, and CheckBoardText then judges those bytes. Decoding has no failure result,
 * so a malformed escape stays in the text; refusal is left to the check, which answers a reason or
 * nothing.
 */
#include "server/protocol/NameEscaping.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

struct UnescapeCase {
    const char* segment;
    const char* decoded;
};

TEST(NameEscaping, segments_escaped_as_the_game_sends_them_decode_to_the_typed_name) {
    // In "%%41" the first '%' is followed by '%' and '4', not two hex digits, so it stays and
    // "%41" becomes 'A'. An escaped plus, "%2b", stays a plus, whereas a bare one becomes a space.
    const UnescapeCase cases[] = {
        {"Ann+Lee", "Ann Lee"},
        {"a%2fb", "a/b"},
        {"Zo%c3%ab", "Zo\xc3\xab"},
        {"Zo%C3%AB", "Zo\xc3\xab"},  // upper-case hex too
        {"%25%2b%7e", "%+~"},
        {"-_.~*()", "-_.~*()"},
        {"", ""},
        // A '%' without two hex digits after it is taken literally, as browsers send it.
        {"%", "%"},
        {"100%", "100%"},
        {"ab%2", "ab%2"},
        {"%zz", "%zz"},
        {"%g0", "%g0"},
        {"%%41", "%A"},
        {"5%+off", "5% off"},
    };
    for (const UnescapeCase& c : cases) EXPECT_EQ(UnescapePathSegment(c.segment), c.decoded) << c.segment;
}

struct TextCase {
    // A std::string with an explicit length, as a C string would end at the NUL byte in one of the
    // cases.
    std::string text;
    const char* reasonFragment;  // nullptr: accepted
};

TEST(NameEscaping, names_that_would_break_the_pipe_form_are_refused_with_a_reason) {
    const TextCase cases[] = {
        {"Ann Lee", nullptr},
        {"Zo\xc3\xab", nullptr},
        {std::string(16, 'x'), nullptr},
        {"", "is empty"},
        {std::string(17, 'x'), "longer than 16 bytes"},
        {"a|b", "vertical bar"},
        {"a\nb", "line break"},
        {"a\rb", "line break"},
        {"a/b", nullptr},  // arrived escaped as a%2fb
        {std::string("a\0b", 3), "control character"},
        {"a\x1f", "control character"},
        {"a\x7f", "control character"},
        {"\xc3", "not valid UTF-8"},          // cut short
        {"\xc0\xaf", "not valid UTF-8"},      // overlong slash
        {"\xed\xa0\x80", "not valid UTF-8"},  // surrogate
        {"\xf4\x90\x80\x80", "not valid UTF-8"},  // above U+10FFFF
    };
    for (const TextCase& c : cases) {
        // Sixteen bytes are the limit and still pass; seventeen do not. The false makes an empty
        // text an error.
        const auto error = CheckBoardText(c.text, "name", 16, false);
        if (!c.reasonFragment) {
            EXPECT_FALSE(error) << c.text;
            continue;
        }
        ASSERT_TRUE(error) << c.text;
        EXPECT_NE(error->find(c.reasonFragment), std::string::npos) << *error;
        // The reason must stay on one line, even when the refused text itself holds a line break.
        EXPECT_EQ(error->find('\n'), std::string::npos);
    }
}

TEST(NameEscaping, an_empty_text_is_allowed_where_the_caller_allows_it) {
    EXPECT_FALSE(CheckBoardText("", "text", 16, true));
}

}  // namespace
}  // namespace lb
