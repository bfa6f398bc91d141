#pragma once
// The boards this server serves, each named by a private code (writes, and reads too) and a
// public code (reads), with the word its JSON and XML answers are rooted in. Codes are secrets: nothing here prints them, and lookups compare in constant time
// so that answer times do not reveal how much of a guessed code was right.
//
//   auto codes = lb::ParseBoardCodes("PRIVATE:PUBLIC");   // or "PRIVATE:PUBLIC:KEY"; or an error
//   lb::BoardDirectory boards({*codes});
//   if (const std::string* board = boards.FindByPrivateCode(code)) { /* write to *board */ }

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lb {

struct BoardCodes {
    std::string privateCode;  // allows writing
    std::string publicCode;   // allows reading; also the board's id in the store
    std::string rootKey = std::string(kDefaultRootKey);  // the one key of its JSON and XML answers
    static constexpr std::string_view kDefaultRootKey = "board";
};

// "PRIVATE:PUBLIC[:KEY]", codes 1..128 characters of [A-Za-z0-9_-], KEY 1..64 of the same,
// starting with a letter (an XML element name); the error never quotes a code.
std::variant<BoardCodes, std::string> ParseBoardCodes(std::string_view text);

class BoardDirectory {
public:
    // Throws std::invalid_argument when a code is used twice (the message names no code).
    explicit BoardDirectory(std::vector<BoardCodes> boards);

    const std::string* FindByPrivateCode(std::string_view code) const;  // board id or nullptr
    const std::string* FindByPublicCode(std::string_view code) const;   // board id or nullptr
    // The root key of a board found above (its id); the default key for an unknown id.
    std::string_view RootKeyOf(std::string_view boardId) const;

private:
    std::vector<BoardCodes> boards_;
};

}  // namespace lb
