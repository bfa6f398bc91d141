#include "engine/platform/HttpLogLabel.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The cases both back ends (curl's parser here, the browser's in the web build) label alike.
TEST(HostOnlyLabel, KeepsSchemeHostAndPortAndDropsEverythingThatMayBeSecret) {
    struct Case {
        const char* url;
        const char* label;
    };
    for (const Case& c : {
             Case{"http://127.0.0.1:8080/lb/SECRET/add-pipe/x/1", "http://127.0.0.1:8080"},
             Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
             Case{"https://example.org/a?key=SECRET#SECRET", "https://example.org"},
             Case{"https://example.org:8443/x", "https://example.org:8443"},
             Case{"http://user:SECRET@example.org/x", "http://example.org"},
             Case{"http://[::1]:9000/x", "http://[::1]:9000"},
             Case{"ftp://files.example.org/pub", "ftp://files.example.org"},
             Case{"file:///etc/passwd", "file://"},
             Case{"example.org/x", "an unreadable address"},
             Case{"/lb/SECRET/pipe", "an unreadable address"},
             Case{"", "an unreadable address"},
             Case{"not a url", "an unreadable address"},
             Case{"http://", "an unreadable address"},
             Case{"https://[::1/x", "an unreadable address"},
             Case{"http://example.org:99999/", "an unreadable address"},
         }) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HostOnlyLabel(c.url), c.label);
    }
}

}  // namespace
}  // namespace engine
