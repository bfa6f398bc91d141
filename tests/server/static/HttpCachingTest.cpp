// The conditional-request and Accept-Encoding rules a browser's cache and service worker rely on.

#include <gtest/gtest.h>

#include "server/static/HttpCaching.h"

namespace lb {
namespace {

TEST(HttpCaching, http_dates_are_written_in_the_fixed_form_and_read_back) {
    EXPECT_EQ(HttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), std::optional<std::time_t>(784111777));
    EXPECT_EQ(ParseHttpDate(HttpDate(1798675200)), std::optional<std::time_t>(1798675200));
    // Each string breaks the form in its own way: nothing at all, the two older HTTP date forms,
    // an unknown month, hour 25, a letter among the day's digits, and a zone other than GMT. All
    // must give nullopt, since a date guessed wrongly could turn into a false 304.
    for (const char* malformed : {"", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
                                  "Sun, 06 Nox 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT",
                                  "Sun, 0x Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC"}) {
        EXPECT_EQ(ParseHttpDate(malformed), std::nullopt) << malformed;
    }
}

TEST(HttpCaching, a_copy_is_current_when_its_tag_matches_or_else_when_it_is_not_older) {
    const std::string tag = EntityTag(100, 5'000'000'000, "");
    const std::string gzipTag = EntityTag(100, 5'000'000'000, "gzip");
    EXPECT_NE(tag, gzipTag) << "each representation needs its own strong tag";
    // A step of one in either number has to change the tag, or a browser would go on using a copy
    // of a file that has since changed.
    EXPECT_NE(tag, EntityTag(101, 5'000'000'000, ""));
    EXPECT_NE(tag, EntityTag(100, 5'000'000'001, ""));

    const std::time_t modified = 1'000'000;
    struct Case {
        std::string ifNoneMatch;
        std::string ifModifiedSince;
        bool isNotModified;
    };
    // The tag decides first, and the date counts only when If-None-Match is empty. With modified
    // at 1000000, a copy dated 1000060 is current, one dated 999999 is a second too old, and an
    // unreadable date counts as no date, so the file is sent in full.
    const Case cases[] = {
        {"", "", false},
        {tag, "", true},
        {"W/" + tag, "", true},                       // If-None-Match compares weakly
        {"\"other\", " + tag, "", true},
        {"*", "", true},
        {gzipTag, "", false},
        {"\"other\"", HttpDate(modified), false},    // a tag present: the date is not looked at
        {"", HttpDate(modified), true},
        {"", HttpDate(modified + 60), true},
        {"", HttpDate(modified - 1), false},
        {"", "yesterday", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNotModified(c.ifNoneMatch, c.ifModifiedSince, tag, modified), c.isNotModified)
            << "If-None-Match: " << c.ifNoneMatch << " If-Modified-Since: " << c.ifModifiedSince;
    }
}

TEST(HttpCaching, gzip_is_sent_only_to_browsers_that_take_it) {
    struct Case {
        const char* acceptEncoding;
        bool acceptsGzip;
    };
    // A quality of 0 means refusal however many decimals it has, coding names match in any letter
    // case, and only whole names count, so gzipped is not gzip.
    const Case cases[] = {
        {"", false},
        {"gzip", true},
        {"gzip, deflate, br", true},
        {"br;q=1.0, GZIP;q=0.5", true},
        {"x-gzip", true},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"*", true},
        {"*;q=0", false},
        {"gzip;q=0, *", false},   // an explicit gzip entry wins over the wildcard
        {"identity", false},
        {"deflate, br", false},
        {"gzip;q=2", false},       // malformed quality: take it as a refusal
        {"gzipped", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceptsGzip(c.acceptEncoding), c.acceptsGzip) << c.acceptEncoding;
}

}  // namespace
}  // namespace lb
