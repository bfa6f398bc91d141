// Which request paths may name a file of the web folder, judged on the text alone.

#include <gtest/gtest.h>

#include "server/static/SitePath.h"

namespace lb {
namespace {

TEST(SitePath, paths_of_the_build_map_to_the_file_they_name_decoded_once) {
    struct Case {
        const char* target;
        const char* relative;
    };
    const Case cases[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/icons/icon-192.png", "icons/icon-192.png"},
        {"/sw.js?v=3", "sw.js"},
        {"/a%20b.txt", "a b.txt"},
        {"/a+b.txt", "a+b.txt"},                    // a path, not a form: "+" is a plus sign
        {"/%252e%252e/x", "%2e%2e/x"},              // decoded once: the result is a name, not a climb
        {"/icons%2Fa.png", "icons/a.png"},          // an escaped slash is still a slash to the folder
        {"/caf%C3%A9.txt", "caf\xC3\xA9.txt"},
        {"/a..b", "a..b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SiteRelativePath(c.target), std::optional<std::string>(c.relative)) << c.target;
    }
}

TEST(SitePath, climbing_hidden_empty_and_control_segments_are_refused) {
    const char* const refused[] = {
        "",          "index.html",  "/..",          "/../x",         "/a/../../etc/passwd",
        "/%2e%2e/x", "/%2E%2E/x",   "/a/%2e%2e/%2e%2e/x", "/.",     "/./index.html",
        "/%2e/index.html", "/.git/config", "/.env",   "//etc/passwd",  "/%2fetc/passwd",
        "/icons/",   "/a//b",       "/%00",         "/a%00.html",    "/a\\..\\x",
        "/%5c..%5cx", "/a%0a.txt",  "/a%7f",        "/%",            "/%2",
        "/%zz",      "/a%2",
    };
    for (const char* target : refused) {
        EXPECT_EQ(SiteRelativePath(target), std::nullopt) << target;
    }
}

}  // namespace
}  // namespace lb
