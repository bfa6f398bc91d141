#include "server/protocol/NameHygiene.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

struct NameCase {
    std::string name;
    const char* tidied;          // the name stored, when accepted
    const char* reasonFragment;  // nullptr: accepted
};

TEST(NameHygiene, outer_spaces_are_trimmed_and_hiding_names_refused) {
    const NameCase cases[] = {
        {"Ann", "Ann", nullptr},
        {"  Ann Lee ", "Ann Lee", nullptr},
        {"Zo\xc3\xab", "Zo\xc3\xab", nullptr},
        {"\xe2\x80\x8a", "\xe2\x80\x8a", nullptr},  // U+200A hair space: visible width, allowed
        {"\xe2\x80\x90", "\xe2\x80\x90", nullptr},  // U+2010 hyphen, next to the zero-widths
        {"\xe2\x81\xa5", "\xe2\x81\xa5", nullptr},  // U+2065, just below the isolates
        {"\xef\xbb\xbe", "\xef\xbb\xbe", nullptr},  // U+FEFE
        {"", "", nullptr},                          // left to the empty-name check
        {" ", nullptr, "only spaces"},
        {"    ", nullptr, "only spaces"},
        {"Ann\xe2\x80\x8b", nullptr, "invisible"},      // U+200B zero-width space
        {"A\xe2\x80\x8f" "nn", nullptr, "invisible"},    // U+200F right-to-left mark
        {"\xe2\x80\xaa" "Ann", nullptr, "bidirectional"},  // U+202A
        {"\xe2\x80\xae" "nnA", nullptr, "bidirectional"},  // U+202E right-to-left override
        {"Ann\xe2\x81\xa6", nullptr, "bidirectional"},   // U+2066
        {"Ann\xe2\x81\xa9", nullptr, "bidirectional"},   // U+2069
        {"\xef\xbb\xbf" "Ann", nullptr, "invisible"},    // U+FEFF
        {" \xe2\x80\x8b ", nullptr, "invisible"},        // trimmed to a zero-width space alone
    };
    for (const NameCase& c : cases) {
        std::string name = c.name;
        const auto error = TidyBoardName(name);
        if (!c.reasonFragment) {
            EXPECT_FALSE(error) << c.name << ": " << error.value_or("");
            EXPECT_EQ(name, c.tidied) << c.name;
            continue;
        }
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->find(c.reasonFragment), std::string::npos) << *error;
        EXPECT_EQ(error->find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace lb
