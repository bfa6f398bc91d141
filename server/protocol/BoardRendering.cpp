/*
 * Orders a board's entries and writes a slice of them as text. RenderBoard relies on the order
 * SortEntries left, cuts out the requested range and passes it to RenderEntries, which writes the
 * chosen form. The place shown with an entry is not stored in it: it is the slice's first index
 * plus the position in the slice, so the two arguments must belong together. Text is checked
 * elsewhere; here it is only quoted or escaped as the form needs.
 */
#include "server/protocol/BoardRendering.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <tuple>

namespace lb {

// Sorts in place by a pair of key and signed sequence. std::sort may reorder equal elements, so
// the sequence is what gives ties a fixed order.
void SortEntries(std::vector<BoardEntry>& entries, BoardSort sort) {
    // `tieSign` -1 puts the later submission first among equal keys.
    auto by = [&entries](auto key, std::int64_t tieSign = 1) {
        std::sort(entries.begin(), entries.end(), [&key, tieSign](const BoardEntry& a, const BoardEntry& b) {
            // With equal dates and sequences 7 and 9, a tieSign of -1 compares -7 with -9, so 9
            // comes first; with 1 the order is 7, 9.
            return std::make_tuple(key(a), tieSign * a.sequence) < std::make_tuple(key(b), tieSign * b.sequence);
        });
    };
    // Negating a widened key turns "highest first" into ascending order without overflow.
    switch (sort) {
        // Scores 120 and 90 become -120 and -90, which puts 120 first.
        case BoardSort::ScoreDescending: by([](const BoardEntry& e) { return -std::int64_t{e.score}; }); break;
        case BoardSort::ScoreAscending: by([](const BoardEntry& e) { return std::int64_t{e.score}; }); break;
        case BoardSort::SecondsDescending: by([](const BoardEntry& e) { return -std::int64_t{e.seconds}; }); break;
        case BoardSort::SecondsAscending: by([](const BoardEntry& e) { return std::int64_t{e.seconds}; }); break;
        // Dates have whole seconds: within one, the submission order is the finer clock.
        case BoardSort::DateDescending: by([](const BoardEntry& e) { return -e.dateUnixSeconds; }, -1); break;
        case BoardSort::DateAscending: by([](const BoardEntry& e) { return e.dateUnixSeconds; }); break;
    }
}

std::string FormatUtcDate(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, whereas gmtime shares a static one between threads.
    gmtime_r(&time, &utc);
    char text[32];
    // A four-digit year gives 20 characters, well within the buffer. strftime returns 0 when the
    // result does not fit, which would make the string empty.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

// Nothing is escaped here: a vertical bar in the name or text would shift the fields after it, and
// a line feed would split the entry. The form depends on CheckBoardText refusing both beforehand.
std::string RenderPipeLine(const BoardEntry& entry, std::size_t index) {
    std::string line;
    // The 48 covers five bars, the line feed and a 20-character date, leaving 22 for the three
    // numbers. Longer numbers only cost a reallocation.
    line.reserve(entry.name.size() + entry.text.size() + 48);
    line += entry.name;
    line += '|';
    line += std::to_string(entry.score);
    line += '|';
    line += std::to_string(entry.seconds);
    line += '|';
    line += entry.text;
    line += '|';
    line += FormatUtcDate(entry.dateUnixSeconds);
    line += '|';
    line += std::to_string(index);
    line += '\n';
    return line;
}

namespace {

// Since the field is wrapped in quotes, commas inside it need no treatment; a"b comes out as
// "a""b".
void AppendQuoted(std::string& out, std::string_view field) {
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';  // a quote inside a field is doubled
        out += c;
    }
    out += '"';
}

// Works byte by byte, which keeps UTF-8 intact: the bytes of a multi-byte character are all 0x80
// or above and so never match one of these cases.
void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
}

}  // namespace

// The pipe and quote forms ignore `rootKey`, the JSON and XML forms ignore `firstIndex`. No
// entries gives an empty string in the first two, but still a complete document in the other two.
std::string RenderEntries(std::span<const BoardEntry> entries, std::size_t firstIndex,
                          BoardForm form, std::string_view rootKey) {
    std::string out;
    switch (form) {
        case BoardForm::Pipe:
            out.reserve(entries.size() * 48);
            for (std::size_t i = 0; i < entries.size(); ++i) out += RenderPipeLine(entries[i], firstIndex + i);
            break;
        case BoardForm::Quote:
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const BoardEntry& e = entries[i];
                AppendQuoted(out, e.name);
                out += ',';
                AppendQuoted(out, std::to_string(e.score));
                out += ',';
                AppendQuoted(out, std::to_string(e.seconds));
                out += ',';
                AppendQuoted(out, e.text);
                out += ',';
                AppendQuoted(out, FormatUtcDate(e.dateUnixSeconds));
                out += ',';
                AppendQuoted(out, std::to_string(firstIndex + i));
                out += '\n';
            }
            break;
        case BoardForm::Json: {
            // ordered_json keeps the fields in the order clients list them in.
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const BoardEntry& e : entries) {
                // The JSON library reads a braced list of pairs that each start with a string as
                // an object, so this appends one object rather than nested arrays.
                list.push_back({{"name", e.name},
                                {"score", std::to_string(e.score)},
                                {"seconds", std::to_string(e.seconds)},
                                {"text", e.text},
                                {"date", FormatUtcDate(e.dateUnixSeconds)}});
            }
            // Stays null when there are no entries, so the "leaderboard" key is present in every
            // answer.
            nlohmann::ordered_json board = nullptr;
            if (!list.empty()) board = {{"entry", list.size() == 1 ? list[0] : list}};
            nlohmann::ordered_json root = nlohmann::ordered_json::object();
            root[std::string(rootKey)] = {{"leaderboard", board}};
            // Stored text is checked UTF-8; replacing keeps a bad byte from throwing regardless.
            out = root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            out += '\n';
            break;
        }
        case BoardForm::Xml:
            // The root key is written into the tags unescaped, here and at the end, so it must
            // already be a valid XML element name.
            out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
            out += rootKey;
            out += "><leaderboard>";
            for (const BoardEntry& e : entries) {
                out += "<entry><name>";
                AppendXmlEscaped(out, e.name);
                out += "</name><score>" + std::to_string(e.score) + "</score><seconds>" +
                       std::to_string(e.seconds) + "</seconds><text>";
                AppendXmlEscaped(out, e.text);
                out += "</text><date>" + FormatUtcDate(e.dateUnixSeconds) + "</date></entry>";
            }
            out += "</leaderboard></";
            out += rootKey;
            out += ">\n";
            break;
    }
    return out;
}

std::string RenderBoard(const std::vector<BoardEntry>& sortedEntries, BoardForm form,
                        std::size_t start, std::size_t count, std::string_view rootKey) {
    // Clamping keeps the subtraction below from wrapping and the subspan within bounds. With 10
    // entries, start 8 and count 5, begin is 8, available 2 and shown 2, with places 8 and 9;
    // start 20 gives begin 10 and an empty slice.
    const std::size_t begin = std::min(start, sortedEntries.size());
    const std::size_t available = sortedEntries.size() - begin;
    const std::size_t shown = count == 0 ? available : std::min(count, available);
    // `begin` is passed on as the first index so that a later page shows places on the whole
    // board, not places within the page.
    return RenderEntries(std::span<const BoardEntry>(sortedEntries).subspan(begin, shown), begin, form, rootKey);
}

const char* ContentTypeOf(BoardForm form) {
    switch (form) {
        case BoardForm::Json: return "application/json";
        case BoardForm::Xml: return "application/xml; charset=utf-8";
        case BoardForm::Quote: return "text/csv; charset=utf-8";
        case BoardForm::Pipe: break;
    }
    // Reached by the pipe form, whose case breaks out of the switch.
    return "text/plain; charset=utf-8";
}

}  // namespace lb
