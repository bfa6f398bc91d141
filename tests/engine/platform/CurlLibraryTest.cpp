/*
 * Checks that libcurl's functions are looked up at run time into a table, that a failed load says
 * why, and that the process shares a single table ready for use.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/CurlLibrary.h"

namespace engine {
namespace {

TEST(CurlLibrary, LoadingFromAFileSaysWhyItFailsOrFillsTheWholeTable) {
    struct Case {
        const char* fileName;
        bool loads;
        std::string error;  // the start of it
    };
    // The cases are a file that does not exist, a real library without curl's functions, and curl
    // itself. Only the start of the message is compared, because the system loader's own wording
    // follows it.
    for (const Case& c : {Case{"libswerve-no-such-library.so.0", false, "cannot load libswerve-no-such-library.so.0: "},
                          Case{"libm.so.6", false, "libm.so.6 has no curl_global_init"},
                          Case{CurlLibrary::kFileName, true, ""}}) {
        SCOPED_TRACE(c.fileName);
        CurlLibrary table{};
        std::string error;
        EXPECT_EQ(CurlLibrary::LoadFrom(c.fileName, table, &error), c.loads);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        if (c.loads) {
            EXPECT_NE(table.free, nullptr);  // the last one looked up
            EXPECT_STREQ(table.easy_strerror(CURLE_OK), "No error");
        }
    }
}

TEST(CurlLibrary, LoadSetsCurlUpOnceAndHandsOutOneTable) {
    std::string error;
    const CurlLibrary* first = CurlLibrary::Load(&error);
    ASSERT_NE(first, nullptr) << error;
    // Later calls return the same pointer, and the error text may be left out.
    EXPECT_EQ(CurlLibrary::Load(nullptr), first);
    EXPECT_EQ(CurlLibrary::Get(), first);
    CURL* easy = first->easy_init();  // needs the global set-up
    ASSERT_NE(easy, nullptr);
    first->easy_cleanup(easy);
}

}  // namespace
}  // namespace engine
