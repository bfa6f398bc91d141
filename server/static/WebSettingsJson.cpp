/*
 * Selects the board the web page plays on and renders its codes as JSON. A failed choice comes
 * back as the string alternative of the variant, not as an exception.
 */
#include "server/static/WebSettingsJson.h"

#include <nlohmann/json.hpp>

namespace lb {

std::variant<BoardCodes, std::string> ChooseWebBoard(const std::vector<BoardCodes>& boards,
                                                     std::string_view webBoardPublicCode) {
    if (!webBoardPublicCode.empty()) {
        for (const BoardCodes& board : boards) {
            if (board.publicCode == webBoardPublicCode) return board;
        }
        return std::string(
            "--web-board names no board of this server (give the public code of one of its boards)");
    }
    // Without a code only a single board is unambiguous; zero boards end in the error below just
    // as two or more do.
    if (boards.size() == 1) return boards.front();
    return std::string("--web with ") + std::to_string(boards.size()) +
           " boards needs --web-board PUBLIC_CODE to say which board the page plays on";
}

std::string RenderWebSettingsJson(const BoardCodes& board) {
    // ordered_json keeps insertion order, so the keys appear as assigned here; the plain json type
    // would sort them.
    nlohmann::ordered_json settings;
    settings["baseUrl"] = "/lb/";
    settings["probeUrl"] = "/health";
    settings["privateCode"] = board.privateCode;
    settings["publicCode"] = board.publicCode;
    return settings.dump(2) + "\n";
}

}  // namespace lb
