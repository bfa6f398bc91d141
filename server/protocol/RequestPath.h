#pragma once
// Reads the request target of the leaderboard's wire format into a command.
//
//   /lb/<private>/add/<name>/<score>[/<seconds>[/<text>]]   add or raise an entry, answers OK
//   /lb/<private>/add-<form>[<sort>]/...                     same, answers the board in that form
//                                                             and order (add-pipe, add-json-asc)
//   /lb/<private>/delete/<name>  and  /lb/<private>/clear
//   /lb/<code>/<form>[<sort>][/<count> | /<start>/<count>]   form: pipe json xml quote,
//                                                             sort: -asc -seconds -seconds-asc
//                                                             -date -date-asc; count 0 means all
//   /lb/<code>/<form>-get/<name>                             one entry in that form (none: empty)
//   /health                                                  liveness probe
//
// One trailing slash after the verb is ignored ("/pipe/" is "/pipe", "/add/x/1/" is "/add/x/1").
//
// The parser only reads the shape; which code is private or public is the service's business.
// A malformed command still reports its kind (write or read) so that the caller can rate-limit
// and authenticate before it answers with the reason.
//
//   lb::ParsedTarget parsed = lb::ParseRequestTarget(req.target(), limits);
//   if (parsed.error) { /* 400 with *parsed.error, once the code is known to be valid */ }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lb {

enum class BoardForm { Pipe, Json, Xml, Quote };

enum class BoardSort {
    ScoreDescending,    // default: highest score first
    ScoreAscending,     // "-asc"
    SecondsDescending,  // "-seconds"
    SecondsAscending,   // "-seconds-asc"
    DateDescending,     // "-date": newest first
    DateAscending,      // "-date-asc"
};

struct ReadBoardCommand {
    BoardForm form = BoardForm::Pipe;
    BoardSort sort = BoardSort::ScoreDescending;
    std::size_t start = 0;  // index of the first entry answered
    std::size_t count = 0;  // 0 means every entry from start on
};
struct AddCommand {
    std::string name;
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    std::string text;
    // add-<form>[<sort>]: answer the whole board so instead of OK; unset for a plain add.
    std::optional<ReadBoardCommand> answerBoard;
};
struct DeleteCommand {
    std::string name;
};
struct ClearCommand {};
struct ReadEntryCommand {
    std::string name;
    BoardForm form = BoardForm::Pipe;
};
struct HealthCommand {};

using Command = std::variant<AddCommand, DeleteCommand, ClearCommand, ReadBoardCommand,
                             ReadEntryCommand, HealthCommand>;

enum class CommandKind { Unknown, Health, Write, Read };

struct PathLimits {
    std::size_t maxNameBytes = 64;   // after unescaping
    std::size_t maxTextBytes = 256;  // the optional text of an add, after unescaping
};

struct ParsedTarget {
    CommandKind kind = CommandKind::Unknown;  // Unknown: not a path of this service (404)
    std::string code;                         // board code segment; empty for Health/Unknown
    std::optional<Command> command;           // set when the command is well-formed
    std::optional<std::string> error;         // one-line reason when it is not (400)
};

ParsedTarget ParseRequestTarget(std::string_view target, const PathLimits& limits);

// True for /health and anything under /lb/, well-formed or not: the service answers those, even
// when the server also serves files (swerve-lb --web).
bool IsServiceTarget(std::string_view target);

// A 32-bit signed decimal ("-" allowed, no "+", no white space); nullopt otherwise.
std::optional<std::int32_t> ParseInt32(std::string_view digits);

}  // namespace lb
