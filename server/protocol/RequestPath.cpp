/*
 * Reads a request target in stages: the query is cut off, the part after /lb/ is split at slashes,
 * and the second segment, the verb, decides which parser gets the remaining ones. The verb is
 * tried as a write, then as a read of one entry, then as a board read. The kind is set before the
 * arguments are looked at, so a bad argument leaves kind and code in place beside an error.
 * Segments are views into the caller's target; names, texts, the code and errors are copied into
 * the result.
 */
#include "server/protocol/RequestPath.h"

#include <array>
#include <charconv>
#include <span>
#include <vector>

#include "server/protocol/NameEscaping.h"
#include "server/protocol/NameHygiene.h"

namespace lb {
namespace {

// Keeps empty segments, so the result has at least one element: "x//1" gives "x", "" and "1", and
// "pipe/" gives "pipe" and "". The views point into `path`, whose characters must outlive them.
std::vector<std::string_view> SplitSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t begin = 0;
    while (true) {
        const std::size_t slash = path.find('/', begin);
        if (slash == std::string_view::npos) {
            segments.push_back(path.substr(begin));
            return segments;
        }
        segments.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
}

// Nine digits reach 999999999 at most, which fits even a 32-bit size_t. The limit counts digits,
// not value: "000000001" is 1, but the same number with one more zero is refused.
std::optional<std::size_t> ParseCount(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;  // keeps it far from overflow
    std::size_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

struct FormName {
    std::string_view word;
    BoardForm form;
};
constexpr std::array<FormName, 4> kForms{{{"pipe", BoardForm::Pipe},
                                          {"json", BoardForm::Json},
                                          {"xml", BoardForm::Xml},
                                          {"quote", BoardForm::Quote}}};

struct SortSuffix {
    std::string_view suffix;
    BoardSort sort;
};
constexpr std::array<SortSuffix, 6> kSorts{{{"", BoardSort::ScoreDescending},
                                            {"-asc", BoardSort::ScoreAscending},
                                            {"-seconds", BoardSort::SecondsDescending},
                                            {"-seconds-asc", BoardSort::SecondsAscending},
                                            {"-date", BoardSort::DateDescending},
                                            {"-date-asc", BoardSort::DateAscending}}};

// Cuts a form off the front and compares the whole rest with a sort suffix, so the order of the
// tables does not matter: "json-seconds-asc" leaves "-seconds-asc", which does not equal
// "-seconds". A rest that is no suffix, as in "pipe-get", yields nullopt. Start and count stay 0,
// the whole board, unless ParseReadBoard fills them.
std::optional<ReadBoardCommand> MatchReadForm(std::string_view word) {
    for (const FormName& form : kForms) {
        if (word.substr(0, form.word.size()) != form.word) continue;
        const std::string_view rest = word.substr(form.word.size());
        for (const SortSuffix& sort : kSorts) {
            if (rest == sort.suffix) return ReadBoardCommand{form.form, sort.sort, 0, 0};
        }
    }
    return std::nullopt;
}

constexpr std::string_view kAddPrefix = "add-";
constexpr std::string_view kGetSuffix = "-get";

// An "add-" verb counts as a write only if MatchReadForm knows its remainder, so "add-foo" ends up
// as Unknown. ParseWrite relies on this check having passed.
bool IsWriteVerb(std::string_view verb) {
    if (verb == "add" || verb == "delete" || verb == "clear") return true;
    return verb.substr(0, kAddPrefix.size()) == kAddPrefix && MatchReadForm(verb.substr(kAddPrefix.size()));
}

// "pipe-get", "json-get", ...: the form named before the suffix.
std::optional<BoardForm> MatchGetForm(std::string_view verb) {
    // The size test must come first: for a shorter verb the subtraction would wrap around and
    // substr would throw std::out_of_range. A bare "-get" names no form and is refused with it.
    if (verb.size() <= kGetSuffix.size() || verb.substr(verb.size() - kGetSuffix.size()) != kGetSuffix) {
        return std::nullopt;
    }
    // The remainder must be a bare form. "json-asc-get" leaves "json-asc" and matches nothing,
    // since a single entry has no order.
    const std::string_view word = verb.substr(0, verb.size() - kGetSuffix.size());
    for (const FormName& form : kForms) {
        if (word == form.word) return form.form;
    }
    return std::nullopt;
}

// Decodes and checks one name-like segment; sets `error` on failure.
bool DecodeText(std::string_view segment, std::string_view what, std::size_t maxBytes,
                bool mayBeEmpty, std::string& decoded, ParsedTarget& result) {
    // Decoding comes first so that the checks and the byte limit apply to the text that is handed
    // on, not to its escaped spelling.
    decoded = UnescapePathSegment(segment);
    // `what` also selects the rules: any label but "name" skips the tidying. Tidying precedes the
    // length check, so trimmed spaces do not count towards maxBytes.
    if (what == "name") {
        if (auto error = TidyBoardName(decoded)) {
            result.error = std::move(error);
            return false;
        }
    }
    if (auto error = CheckBoardText(decoded, what, maxBytes, mayBeEmpty)) {
        result.error = std::move(error);
        return false;
    }
    return true;
}

// The one name argument of delete and pipe-get.
bool DecodeOnlyName(std::string_view verb, std::span<const std::string_view> args,
                    const PathLimits& limits, std::string& name, ParsedTarget& result) {
    // "delete/" gets here without arguments, because ParseRequestTarget drops the empty last
    // segment. A name with a raw slash arrives as two arguments and is refused as well.
    if (args.size() != 1) {
        result.error = std::string(verb) + " takes exactly one name";
        return false;
    }
    return DecodeText(args[0], "name", limits.maxNameBytes, false, name, result);
}

// Each path sets either result.command or result.error, never both: a command is built in a local
// and moved in as the last step. LeaderboardService depends on this when it dereferences the
// command after finding no error.
void ParseWrite(std::string_view verb, std::span<const std::string_view> args,
                const PathLimits& limits, ParsedTarget& result) {
    if (verb == "clear") {
        if (!args.empty()) {
            result.error = "clear takes no arguments";
            return;
        }
        result.command = ClearCommand{};
        return;
    }
    if (verb == "delete") {
        DeleteCommand command;
        if (!DecodeOnlyName(verb, args, limits, command.name, result)) return;
        result.command = std::move(command);
        return;
    }
    // add, and add-<form>[<sort>] (the verb was matched before)
    if (args.size() < 2 || args.size() > 4) {
        result.error = "add takes name/score[/seconds[/text]]";
        return;
    }
    AddCommand command;
    // IsWriteVerb has already made this same match, so the value is set here: "add-xml-date" gives
    // Xml and DateDescending with start and count 0.
    if (verb != "add") command.answerBoard = MatchReadForm(verb.substr(kAddPrefix.size()));
    if (!DecodeText(args[0], "name", limits.maxNameBytes, false, command.name, result)) return;
    const auto score = ParseInt32(args[1]);
    if (!score) {
        result.error = "score is not a 32-bit integer";
        return;
    }
    command.score = *score;
    // Arguments go by position, so a text needs seconds before it, as in "add/x/5/0/hi". Seconds
    // left out at the end stay 0, but an empty segment in the middle, "add/x/5//hi", is an error.
    if (args.size() >= 3) {
        const auto seconds = ParseInt32(args[2]);
        if (!seconds) {
            result.error = "seconds is not a 32-bit integer";
            return;
        }
        command.seconds = *seconds;
    }
    if (args.size() == 4 &&
        !DecodeText(args[3], "text", limits.maxTextBytes, true, command.text, result)) {
        return;
    }
    result.command = std::move(command);
}

void ParseReadEntry(std::string_view verb, BoardForm form, std::span<const std::string_view> args,
                    const PathLimits& limits, ParsedTarget& result) {
    ReadEntryCommand command;
    command.form = form;
    if (!DecodeOnlyName(verb, args, limits, command.name, result)) return;
    result.command = std::move(command);
}

// `command` holds the form and sort its verb named; the arguments add start and count.
void ParseReadBoard(ReadBoardCommand command, std::span<const std::string_view> args,
                    ParsedTarget& result) {
    if (args.size() > 2) {
        result.error = "a board read takes at most start/count";
        return;
    }
    std::array<std::size_t, 2> numbers{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto value = ParseCount(args[i]);
        if (!value) {
            result.error = "start and count must be whole numbers below 1000000000";
            return;
        }
        numbers[i] = *value;
    }
    // A lone number is the count, not the start: "pipe/10" asks for ten entries from the top,
    // "pipe/10/5" for five from index 10.
    if (args.size() == 1) command.count = numbers[0];
    if (args.size() == 2) {
        command.start = numbers[0];
        command.count = numbers[1];
    }
    result.command = command;
}

}  // namespace

// from_chars reports values out of range, so "2147483648" fails while "-2147483648" passes. It
// stops quietly at the first character that is no digit, hence the comparison with `end`: "12a"
// converts to 12 and is then refused.
std::optional<std::int32_t> ParseInt32(std::string_view digits) {
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool IsServiceTarget(std::string_view target) {
    // Without a '?' find returns npos and substr keeps the whole target, so no branch is needed.
    target = target.substr(0, target.find('?'));
    return target == "/health" || target.substr(0, 4) == "/lb/";
}

ParsedTarget ParseRequestTarget(std::string_view target, const PathLimits& limits) {
    ParsedTarget result;
    const std::size_t query = target.find('?');
    if (query != std::string_view::npos) target = target.substr(0, query);

    if (target == "/health") {
        result.kind = CommandKind::Health;
        result.command = HealthCommand{};
        return result;
    }
    constexpr std::string_view kBase = "/lb/";
    if (target.substr(0, kBase.size()) != kBase) return result;
    std::vector<std::string_view> segments = SplitSegments(target.substr(kBase.size()));
    // Clients build URLs ending in a slash ("/pipe/", "/add/x/1/"): one empty last segment after
    // the verb means the same as none.
    if (segments.size() > 2 && segments.back().empty()) segments.pop_back();
    // "/lb/x" and "/lb//pipe" stay Unknown here. "/lb/x/" passes with an empty verb, which none of
    // the matches below accepts, so it ends the same way.
    if (segments.size() < 2 || segments[0].empty()) return result;

    const std::string_view verb = segments[1];
    // At least two segments are certain by now, so subspan(2) is valid and may be empty. The span
    // points into `segments`, which must not change from here on.
    const auto args = std::span<const std::string_view>(segments).subspan(2);
    if (IsWriteVerb(verb)) {
        result.kind = CommandKind::Write;
        ParseWrite(verb, args, limits, result);
    } else if (auto getForm = MatchGetForm(verb)) {
        result.kind = CommandKind::Read;
        ParseReadEntry(verb, *getForm, args, limits, result);
    } else if (auto read = MatchReadForm(verb)) {
        result.kind = CommandKind::Read;
        ParseReadBoard(*read, args, result);
    }
    // The code is copied as written, without UnescapePathSegment, so it has to equal a configured
    // code byte for byte.
    if (result.kind != CommandKind::Unknown) result.code = std::string(segments[0]);
    return result;
}

}  // namespace lb
