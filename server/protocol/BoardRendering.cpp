#include "server/protocol/BoardRendering.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <tuple>

namespace lb {

void SortEntries(std::vector<BoardEntry>& entries, BoardSort sort) {
    // `tieSign` -1 puts the later submission first among equal keys.
    auto by = [&entries](auto key, std::int64_t tieSign = 1) {
        std::sort(entries.begin(), entries.end(), [&key, tieSign](const BoardEntry& a, const BoardEntry& b) {
            return std::make_tuple(key(a), tieSign * a.sequence) < std::make_tuple(key(b), tieSign * b.sequence);
        });
    };
    // Negating a widened key turns "highest first" into ascending order without overflow.
    switch (sort) {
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
    gmtime_r(&time, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

std::string RenderPipeLine(const BoardEntry& entry, std::size_t index) {
    std::string line;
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

void AppendQuoted(std::string& out, std::string_view field) {
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';  // a quote inside a field is doubled
        out += c;
    }
    out += '"';
}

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

std::string RenderBoard(const std::vector<BoardEntry>& sortedEntries, BoardForm form,
                        std::size_t start, std::size_t count) {
    const std::size_t begin = std::min(start, sortedEntries.size());
    const std::size_t available = sortedEntries.size() - begin;
    const std::size_t end = begin + (count == 0 ? available : std::min(count, available));

    std::string out;
    switch (form) {
        case BoardForm::Pipe:
            out.reserve((end - begin) * 48);
            for (std::size_t i = begin; i < end; ++i) out += RenderPipeLine(sortedEntries[i], i);
            break;
        case BoardForm::Quote:
            for (std::size_t i = begin; i < end; ++i) {
                const BoardEntry& e = sortedEntries[i];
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
                AppendQuoted(out, std::to_string(i));
                out += '\n';
            }
            break;
        case BoardForm::Json: {
            nlohmann::json entries = nlohmann::json::array();
            for (std::size_t i = begin; i < end; ++i) {
                const BoardEntry& e = sortedEntries[i];
                entries.push_back({{"name", e.name},
                                   {"score", e.score},
                                   {"seconds", e.seconds},
                                   {"text", e.text},
                                   {"date", FormatUtcDate(e.dateUnixSeconds)},
                                   {"index", i}});
            }
            // Stored text is checked UTF-8; replacing keeps a bad byte from throwing regardless.
            out = nlohmann::json{{"entries", entries}}.dump(-1, ' ', false,
                                                           nlohmann::json::error_handler_t::replace);
            out += '\n';
            break;
        }
        case BoardForm::Xml:
            out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<leaderboard>\n";
            for (std::size_t i = begin; i < end; ++i) {
                const BoardEntry& e = sortedEntries[i];
                out += "<entry><name>";
                AppendXmlEscaped(out, e.name);
                out += "</name><score>" + std::to_string(e.score) + "</score><seconds>" +
                       std::to_string(e.seconds) + "</seconds><text>";
                AppendXmlEscaped(out, e.text);
                out += "</text><date>" + FormatUtcDate(e.dateUnixSeconds) + "</date><index>" +
                       std::to_string(i) + "</index></entry>\n";
            }
            out += "</leaderboard>\n";
            break;
    }
    return out;
}

const char* ContentTypeOf(BoardForm form) {
    switch (form) {
        case BoardForm::Json: return "application/json";
        case BoardForm::Xml: return "application/xml; charset=utf-8";
        case BoardForm::Quote: return "text/csv; charset=utf-8";
        case BoardForm::Pipe: break;
    }
    return "text/plain; charset=utf-8";
}

}  // namespace lb
