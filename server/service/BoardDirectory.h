#pragma once
// The boards this server serves, each named by a private code (writes) and a public code
// (reads). Codes are secrets: nothing here prints them, and lookups compare in constant time
// so that answer times do not reveal how much of a guessed code was right.
//
//   auto codes = lb::ParseBoardCodes("PRIVATE:PUBLIC");   // or an error string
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
};

// "PRIVATE:PUBLIC", each 1..128 characters of [A-Za-z0-9_-]; the error never quotes a code.
std::variant<BoardCodes, std::string> ParseBoardCodes(std::string_view text);

class BoardDirectory {
public:
    // Throws std::invalid_argument when a code is used twice (the message names no code).
    explicit BoardDirectory(std::vector<BoardCodes> boards);

    const std::string* FindByPrivateCode(std::string_view code) const;  // board id or nullptr
    const std::string* FindByPublicCode(std::string_view code) const;   // board id or nullptr

private:
    std::vector<BoardCodes> boards_;
};

}  // namespace lb
