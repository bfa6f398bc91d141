/*
 * Builds and parses the header values used for conditional requests and for choosing gzip.
 * IsNotModified and AcceptsGzip both walk comma-separated fields through ForEachListElement, the
 * first comparing tags and the second weighing q values. Input that cannot be parsed leads to the
 * full or uncompressed answer instead of an error. The helpers work on views into the caller's
 * text, so nothing here keeps a field after the call.
 */
#include "server/static/HttpCaching.h"

#include <cstdio>

namespace lb {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only, so the result does not depend on the process's locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Calls `visit` with each trimmed, non-empty element of a comma-separated field.
template <typename Visit>
void ForEachListElement(std::string_view field, Visit visit) {
    // For "gzip, , br" this visits "gzip" and "br"; the blank element is skipped.
    while (!field.empty()) {
        const std::size_t comma = field.find(',');
        const std::string_view element = Trimmed(field.substr(0, comma));
        if (!element.empty()) visit(element);
        if (comma == std::string_view::npos) break;
        field.remove_prefix(comma + 1);
    }
}

std::string_view WithoutWeakPrefix(std::string_view tag) {
    if (tag.size() >= 2 && (tag[0] == 'W' || tag[0] == 'w') && tag[1] == '/') tag.remove_prefix(2);
    return tag;
}

// The q value of one Accept-Encoding element's parameters ("q=0.5"); 1 when absent, 0 when
// malformed (a client that sends nonsense gets the plain bytes).
double QualityOf(std::string_view parameters) {
    double quality = 1;
    while (!parameters.empty()) {
        const std::size_t semicolon = parameters.find(';');
        const std::string_view parameter = Trimmed(parameters.substr(0, semicolon));
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            // At most five characters, such as "0.125": one digit, the dot and three decimals.
            const std::string_view digits = parameter.substr(2);
            // RFC 9110 qvalue: "0" ["." 0*3DIGIT] or "1" ["." 0*3("0")].
            if (digits.empty() || digits.size() > 5 || (digits[0] != '0' && digits[0] != '1')) return 0;
            quality = digits[0] - '0';
            double scale = 0.1;
            for (std::size_t i = 1; i < digits.size(); ++i) {
                // Position 1 must be the dot; from position 2 on, each digit adds a tenth of the
                // weight before it. "0.25" gives 0 + 2 * 0.1 + 5 * 0.01.
                if (i == 1) {
                    if (digits[i] != '.') return 0;
                    continue;
                }
                if (digits[i] < '0' || digits[i] > '9') return 0;
                quality += (digits[i] - '0') * scale;
                scale /= 10;
            }
            // A leading 1 allows only zeros after the dot: "1.000" passes, while "1.5" ends up
            // here and counts as malformed.
            if (quality > 1) return 0;
        }
        if (semicolon == std::string_view::npos) break;
        parameters.remove_prefix(semicolon + 1);
    }
    return quality;
}

}  // namespace

std::string EntityTag(std::uint64_t sizeBytes, std::int64_t mtimeNanoseconds, std::string_view variant) {
    char text[64];
    // The longest text is a quote, 16 hex digits, a dash and 16 more, 34 characters, so the buffer
    // cannot truncate it. A time before the epoch is negative and wraps to a large unsigned value.
    // A size of 8000 starts the tag with "1f40-.
    const int length = std::snprintf(text, sizeof text, "\"%llx-%llx", static_cast<unsigned long long>(sizeBytes),
                                     static_cast<unsigned long long>(mtimeNanoseconds));
    std::string tag(text, static_cast<std::size_t>(length));
    if (!variant.empty()) {
        tag += '-';
        tag += variant;
    }
    tag += '"';
    return tag;
}

std::string HttpDate(std::time_t secondsSinceEpoch) {
    std::tm utc{};
    gmtime_r(&secondsSinceEpoch, &utc);
    // Names written out: strftime's %a and %b would follow the process's locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                                     kDays[utc.tm_wday % 7], utc.tm_mday, kMonths[utc.tm_mon % 12],
                                     utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return std::string(text, static_cast<std::size_t>(length));
}

std::optional<std::time_t> ParseHttpDate(std::string_view text) {
    // The length test must come first: the substr calls and the fixed positions read below rely on
    // exactly 29 characters. The weekday's letters are not compared with anything.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") return std::nullopt;
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Gives -1 when a character is not a digit, which the range checks below turn into a refusal.
    // For the year, -1 - 1900 is negative too.
    const auto number = [&](std::size_t at, std::size_t digits) -> int {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // A match counts only on a multiple of 3: "Mar" is at 6, giving month 2 counted from 0, while
    // "anF" is found at 1 and refused.
    const std::size_t month = kMonths.find(text.substr(8, 3));
    std::tm utc{};
    utc.tm_mday = number(5, 2);
    utc.tm_year = number(12, 4) - 1900;
    utc.tm_hour = number(17, 2);
    utc.tm_min = number(20, 2);
    utc.tm_sec = number(23, 2);
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (month == std::string_view::npos || month % 3 != 0 || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || utc.tm_mday < 1 || utc.tm_mday > 31 ||
        utc.tm_year < 0 || utc.tm_hour < 0 || utc.tm_hour > 23 || utc.tm_min < 0 || utc.tm_min > 59 ||
        utc.tm_sec < 0 || utc.tm_sec > 60) {
        return std::nullopt;
    }
    utc.tm_mon = static_cast<int>(month / 3);
    return timegm(&utc);
}

bool IsNotModified(std::string_view ifNoneMatch, std::string_view ifModifiedSince,
                   std::string_view entityTag, std::time_t modifiedSeconds) {
    // A tag field that is not blank decides alone: when no tag matches, the answer is false even
    // if the date would have matched.
    if (!Trimmed(ifNoneMatch).empty()) {
        bool matches = false;
        ForEachListElement(ifNoneMatch, [&](std::string_view tag) {
            // The weak prefix is dropped on both sides, so W/"1f40-1" equals "1f40-1" in quotes.
            matches = matches || tag == "*" || WithoutWeakPrefix(tag) == WithoutWeakPrefix(entityTag);
        });
        return matches;
    }
    if (ifModifiedSince.empty()) return false;
    const std::optional<std::time_t> since = ParseHttpDate(Trimmed(ifModifiedSince));
    // Equal seconds count as unchanged, since the client sends back the time it was given. An
    // unreadable date gives false, so the file is sent in full.
    return since && modifiedSeconds <= *since;
}

bool AcceptsGzip(std::string_view acceptEncoding) {
    // Two separate values, so that an explicit gzip entry beats "*" wherever it stands in the
    // list. "gzip;q=0, *" refuses gzip, "br, *;q=0.5" accepts it, and an empty field leaves both
    // unset and refuses.
    std::optional<double> gzipQuality;
    std::optional<double> anyQuality;
    ForEachListElement(acceptEncoding, [&](std::string_view element) {
        const std::size_t semicolon = element.find(';');
        const std::string_view coding = Trimmed(element.substr(0, semicolon));
        const double quality = semicolon == std::string_view::npos ? 1 : QualityOf(element.substr(semicolon + 1));
        if (EqualsIgnoringCase(coding, "gzip") || EqualsIgnoringCase(coding, "x-gzip")) gzipQuality = quality;
        if (coding == "*") anyQuality = quality;
    });
    if (gzipQuality) return *gzipQuality > 0;
    return anyQuality && *anyQuality > 0;
}

}  // namespace lb
