/*
 * Checks the lookup from board codes to boards and the parser that turns one settings string into
 * a BoardCodes. Both lookups give a result that tests false on a miss and otherwise dereferences
 * to the board's public code, which is in turn the key RootKeyOf takes. Bad input is refused in
 * two ways: the directory's constructor throws std::invalid_argument, while the parser returns a
 * variant holding an error string.
 */
#include "server/service/BoardDirectory.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(BoardDirectory, each_code_opens_only_its_own_side_of_its_own_board) {
    const BoardDirectory boards({{"privA", "pubA"}, {"privB", "pubB"}});
    ASSERT_TRUE(boards.FindByPrivateCode("privB"));
    EXPECT_EQ(*boards.FindByPrivateCode("privB"), "pubB");
    EXPECT_EQ(*boards.FindByPublicCode("pubA"), "pubA");
    EXPECT_FALSE(boards.FindByPrivateCode("pubA"));
    EXPECT_FALSE(boards.FindByPublicCode("privA"));
    // Codes match as whole strings, so a trailing space, a mere prefix and an empty code all miss.
    EXPECT_FALSE(boards.FindByPrivateCode("privA "));
    EXPECT_FALSE(boards.FindByPrivateCode("priv"));
    EXPECT_FALSE(boards.FindByPrivateCode(""));
}

TEST(BoardDirectory, a_code_used_twice_is_refused_without_quoting_it) {
    try {
        BoardDirectory boards({{"secret1", "pub1"}, {"secret1", "pub2"}});
        FAIL() << "expected a refusal";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()).find("secret1"), std::string::npos);
    }
}

TEST(BoardDirectory, malformed_board_settings_are_refused_without_quoting_the_codes) {
    // Besides missing parts, the list covers a space or slash inside a code, two equal codes, and
    // root keys that are empty, start with a digit or hold '<' or ':'.
    for (const char* text : {"secretonly", ":pub", "secret:", "sec ret:pub", "secret:pu/b", "same:same",
                             "secret:pub:", "secret:pub:9key", "secret:pub:a<b", "secret:pub:a:b"}) {
        const auto parsed = ParseBoardCodes(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        const std::string& error = std::get<std::string>(parsed);
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
        // The colon is part of the fragment, so a message may still use the word "same".
        EXPECT_EQ(error.find("same:"), std::string::npos) << error;
    }
    const auto good = ParseBoardCodes("Ab_9-x:0f1e");
    ASSERT_TRUE(std::holds_alternative<BoardCodes>(good));
    EXPECT_EQ(std::get<BoardCodes>(good).privateCode, "Ab_9-x");
    EXPECT_EQ(std::get<BoardCodes>(good).publicCode, "0f1e");
    // Two parts leave the root key at its default; a third part replaces it.
    EXPECT_EQ(std::get<BoardCodes>(good).rootKey, "board");
    const auto keyed = ParseBoardCodes("Ab_9-x:0f1e:myGame_2");
    ASSERT_TRUE(std::holds_alternative<BoardCodes>(keyed));
    EXPECT_EQ(std::get<BoardCodes>(keyed).publicCode, "0f1e");
    EXPECT_EQ(std::get<BoardCodes>(keyed).rootKey, "myGame_2");
}

TEST(BoardDirectory, each_board_answers_under_its_own_root_key) {
    BoardCodes keyed{"privA", "pubA"};
    keyed.rootKey = "racer";
    const BoardDirectory boards({keyed, {"privB", "pubB"}});
    EXPECT_EQ(boards.RootKeyOf(*boards.FindByPrivateCode("privA")), "racer");
    EXPECT_EQ(boards.RootKeyOf("pubB"), "board");
    // A BoardCodes filled in by hand has not passed the parser, so the constructor has to check
    // the root key too.
    keyed.rootKey = "</x>";
    EXPECT_THROW(BoardDirectory({keyed}), std::invalid_argument);
}

}  // namespace
}  // namespace lb
