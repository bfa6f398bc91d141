#pragma once
// The leaderboard settings the browser game fetches from /leaderboard.json when the web folder
// holds none of its own: the board's codes and the service's addresses, relative so that the
// page resolves them against the origin it was loaded from.
//
//   auto board = lb::ChooseWebBoard(settings.boards, settings.webBoardPublicCode);  // or an error
//   std::string body = lb::RenderWebSettingsJson(std::get<lb::BoardCodes>(board));
//   // {"baseUrl": "/lb/", "probeUrl": "/health", "privateCode": "...", "publicCode": "..."}
//
// The private code is in it: the game writes its scores with that code, so whoever can load the
// page can write to that board.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/service/BoardDirectory.h"

namespace lb {

// The board whose public code is `webBoardPublicCode`, or the only board when it is empty.
// The error says which setting to give and quotes no code.
std::variant<BoardCodes, std::string> ChooseWebBoard(const std::vector<BoardCodes>& boards,
                                                     std::string_view webBoardPublicCode);

std::string RenderWebSettingsJson(const BoardCodes& board);  // pretty-printed, ends with a line feed

}  // namespace lb
