/*
 * Parses board settings and finds the board a code belongs to. ParseBoardCodes turns one text into
 * checked codes or an error; the constructor takes a list of boards and throws if two codes
 * collide or a root key is malformed. After that the list is only read by const lookups. Both
 * kinds of code lead to the public code, which is the board id that RootKeyOf expects.
 */
#include "server/service/BoardDirectory.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace lb {
namespace {

bool IsCodeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
}

// An empty result means the code is accepted, here and in CheckRootKey.
std::string CheckCode(std::string_view code, const char* which) {
    if (code.empty() || code.size() > 128) {
        return std::string("board: the ") + which + " code must be 1 to 128 characters long";
    }
    for (const char c : code) {
        if (!IsCodeCharacter(c)) {
            return std::string("board: the ") + which +
                   " code may hold only letters, digits, '_' and '-'";
        }
    }
    return {};
}

// Walks the whole of both strings whatever they hold; only the length can show in the timing.
bool EqualInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // OR gathers the differing bits of each pair, and no later pair can clear them: 'a'
        // against 'c' leaves 2, so the result stays nonzero.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::string CheckRootKey(std::string_view key) {
    const bool startsWithLetter = !key.empty() && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'));
    if (!startsWithLetter || key.size() > 64 ||
        std::find_if_not(key.begin(), key.end(), IsCodeCharacter) != key.end()) {
        return "board: the root key (after the second colon) must be 1 to 64 letters, digits, '_' and"
               " '-', starting with a letter";
    }
    return {};
}

}  // namespace

std::variant<BoardCodes, std::string> ParseBoardCodes(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::string("board: expected PRIVATE:PUBLIC (two codes joined by a colon)");
    }
    std::string_view publicPart = text.substr(colon + 1);
    BoardCodes codes;
    // Without a second colon the root key keeps its default. A colon at the very end gives an
    // empty key, which is refused rather than replaced by the default; a third colon becomes part
    // of the key and fails the character check.
    if (const std::size_t keyColon = publicPart.find(':'); keyColon != std::string_view::npos) {
        codes.rootKey = std::string(publicPart.substr(keyColon + 1));
        publicPart = publicPart.substr(0, keyColon);
        if (auto error = CheckRootKey(codes.rootKey); !error.empty()) return error;
    }
    codes.privateCode = std::string(text.substr(0, colon));
    codes.publicCode = std::string(publicPart);
    if (auto error = CheckCode(codes.privateCode, "private"); !error.empty()) return error;
    if (auto error = CheckCode(codes.publicCode, "public"); !error.empty()) return error;
    if (codes.privateCode == codes.publicCode) {
        return std::string("board: the private and the public code must differ");
    }
    return codes;
}

BoardDirectory::BoardDirectory(std::vector<BoardCodes> boards) : boards_(std::move(boards)) {
    // Private and public codes share one set, so the private code of one board cannot be the
    // public code of another either.
    std::set<std::string> seen;
    for (const BoardCodes& board : boards_) {
        if (!seen.insert(board.privateCode).second || !seen.insert(board.publicCode).second) {
            throw std::invalid_argument("board: a code is used by two boards (or twice by one)");
        }
        // Checked here too, because a BoardCodes can be filled in without ParseBoardCodes.
        if (auto error = CheckRootKey(board.rootKey); !error.empty()) throw std::invalid_argument(error);
    }
}

// The pointer refers to a string inside boards_, so it must not be used after the directory is
// gone. The constructor's check for duplicates means at most one board matches.
const std::string* BoardDirectory::FindByPrivateCode(std::string_view code) const {
    const std::string* found = nullptr;
    for (const BoardCodes& board : boards_) {  // no early exit: every board costs the same
        if (EqualInConstantTime(board.privateCode, code)) found = &board.publicCode;
    }
    return found;
}

const std::string* BoardDirectory::FindByPublicCode(std::string_view code) const {
    const std::string* found = nullptr;
    for (const BoardCodes& board : boards_) {
        if (EqualInConstantTime(board.publicCode, code)) found = &board.publicCode;
    }
    return found;
}

}  // namespace lb

namespace lb {

// The view points into the board's own string or at the static default, so a caller may keep it
// only as long as the directory lives.
std::string_view BoardDirectory::RootKeyOf(std::string_view boardId) const {
    for (const BoardCodes& board : boards_) {
        if (board.publicCode == boardId) return board.rootKey;
    }
    return BoardCodes::kDefaultRootKey;
}

}  // namespace lb
