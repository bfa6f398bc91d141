#pragma once
// Sorts a board and writes it in one of the answer forms.
//
// Pipe form, one line per entry with a line feed after each: name|score|seconds|text|date|index,
// where date is UTC ISO 8601 and index the entry's place in the chosen order (0 first). The game
// reads the first two fields. Quote form is the same fields as double-quoted, comma-separated
// values; json and xml carry them as named fields.
//
//   lb::SortEntries(entries, lb::BoardSort::ScoreDescending);
//   std::string body = lb::RenderBoard(entries, lb::BoardForm::Pipe, start, count);

#include <cstddef>
#include <string>
#include <vector>

#include "server/protocol/RequestPath.h"
#include "server/store/BoardEntry.h"

namespace lb {

// Orders by the sort key; ties go to the earlier submission, except in DateDescending (newest
// first), where they go to the later one.
void SortEntries(std::vector<BoardEntry>& entries, BoardSort sort);

// Renders entries[start, start + count) of already sorted entries; count 0 means to the end.
std::string RenderBoard(const std::vector<BoardEntry>& sortedEntries, BoardForm form,
                        std::size_t start, std::size_t count);

// One entry in pipe form (with its line feed), index as given.
std::string RenderPipeLine(const BoardEntry& entry, std::size_t index);

const char* ContentTypeOf(BoardForm form);

std::string FormatUtcDate(std::int64_t unixSeconds);  // "2024-05-01T12:34:56Z"

}  // namespace lb
