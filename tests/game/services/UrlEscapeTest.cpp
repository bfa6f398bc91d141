/*
 * Runs UrlEscape over a table of inputs, expecting a plus for a space and a percent sign with two
 * lowercase hex digits for other escaped bytes.
 */
#include <gtest/gtest.h>

#include "game/services/UrlEscape.h"

namespace VantryGames {
namespace {

TEST(UrlEscape, EscapesSpacesReservedAndNonAsciiBytesAndCopiesTheRest) {
    struct Case { std::string_view text, escaped; };
    // The explicit length keeps the zero byte, where the bare literal would end.
    const Case cases[] = {
        {"Ann Lee", "Ann+Lee"},
        {"a/b", "a%2fb"},
        {"Zo\xc3\xab", "Zo%c3%ab"},
        {"", ""},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {std::string_view("\x01\x1f\x7f", 3), "%01%1f%7f"},
        {std::string_view("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlEscape(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace VantryGames
