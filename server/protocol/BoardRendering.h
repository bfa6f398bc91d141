#pragma once
// Sorts a board and writes it in one of the answer forms.
//
// Pipe form, one line per entry with a line feed after each: name|score|seconds|text|date|index,
// where date is UTC ISO 8601 and index the entry's place in the chosen order (0 first). The game
// reads the first two fields. Quote form is the same fields as double-quoted, comma-separated
// values. JSON and XML nest the entries the way public clients parse them, under the board's
// root key, every value a string, fields in the order name, score, seconds, text, date:
//   {"KEY":{"leaderboard":{"entry":[{"name":"Ann","score":"120",...},...]}}}
//   <KEY><leaderboard><entry><name>Ann</name><score>120</score>...</entry>...</leaderboard></KEY>
// with "entry" a single object when one entry is answered, and "leaderboard" null (XML: empty)
// when none is.
//
//   lb::SortEntries(entries, lb::BoardSort::ScoreDescending);
//   std::string body = lb::RenderBoard(entries, lb::BoardForm::Pipe, start, count, "board");

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/protocol/RequestPath.h"
#include "server/store/BoardEntry.h"

namespace lb {

// Orders by the sort key; ties go to the earlier submission, except in DateDescending (newest
// first), where they go to the later one.
void SortEntries(std::vector<BoardEntry>& entries, BoardSort sort);

// Renders entries[start, start + count) of already sorted entries; count 0 means to the end.
// `rootKey` is the JSON and XML answers' outer key (a word, see BoardCodes::rootKey).
std::string RenderBoard(const std::vector<BoardEntry>& sortedEntries, BoardForm form,
                        std::size_t start, std::size_t count, std::string_view rootKey);

// Renders `entries` as one answer, the first at place `firstIndex` of its board (pipe and quote
// forms show the places).
std::string RenderEntries(std::span<const BoardEntry> entries, std::size_t firstIndex,
                          BoardForm form, std::string_view rootKey);

// One entry in pipe form (with its line feed), index as given.
std::string RenderPipeLine(const BoardEntry& entry, std::size_t index);

const char* ContentTypeOf(BoardForm form);

std::string FormatUtcDate(std::int64_t unixSeconds);  // "2024-05-01T12:34:56Z"

}  // namespace lb
