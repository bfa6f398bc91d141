/*
 * Checks where an address given to OpenUrl ends up. The first tests put a recording opener in
 * force through ScopedUrlOpener and compare the addresses it collected. The last one lets the SDL
 * opener start a real process, a fake xdg-open placed on PATH, and reads back the arguments that
 * process received.
 */
#include "engine/platform/OpenUrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/SdlUrlOpener.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace engine {
namespace {

// Scopes nest: b goes to inner alone, and once inner's scope closes outer is in force again and
// receives c.
TEST(OpenUrl, GoesToTheChosenOpenerUntilItsScopeEnds) {
    RecordingUrlOpener outer, inner;
    {
        ScopedUrlOpener useOuter(outer);
        OpenUrl("https://example.org/a");
        {
            ScopedUrlOpener useInner(inner);
            OpenUrl("https://example.org/b");
        }
        OpenUrl("https://example.org/c");
    }
    EXPECT_EQ(outer.OpenedUrls(), (std::vector<std::string>{"https://example.org/a", "https://example.org/c"}));
    EXPECT_EQ(inner.OpenedUrls(), (std::vector<std::string>{"https://example.org/b"}));
}

TEST(OpenUrl, EmptyAddressesAndAddressesWithANulByteAreRefused) {
    RecordingUrlOpener recorder;
    ScopedUrlOpener use(recorder);
    LogCapture log;
    OpenUrl("");
    OpenUrl(std::string_view("https://a\0b", 11));
    EXPECT_TRUE(recorder.OpenedUrls().empty());
    // One log line for each refused address, so a refusal is never silent.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(OpenUrl, TheDesktopBuildsDefaultOpenerIsSdls) {
    EXPECT_NE(dynamic_cast<SdlUrlOpener*>(&DefaultUrlOpener()), nullptr);
}

// SDL hands the address to xdg-open; a fake one first on PATH writes down what it was given.
TEST(OpenUrl, SdlPassesTheAddressToXdgOpenAsOneArgumentWithoutAShell) {
    testing::TemporaryFolder folder;
    const auto received = folder.File("received");
    // The script writes the argument count and the first argument to a side file, then renames it,
    // so "received" never exists half written.
    testing::WriteBytes(folder.File("xdg-open"),
                        "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + received.string() + ".partial'\n"
                        "mv '" + received.string() + ".partial' '" + received.string() + "'\n");
    std::filesystem::permissions(folder.File("xdg-open"), std::filesystem::perms::owner_all);
    const std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The old PATH stays behind the fake's folder because the script still has to find mv.
    setenv("PATH", (folder.Path().string() + ":" + previousPath).c_str(), 1);

    // Through a shell, any of these would run a command or split the address.
    const std::string url = "https://example.org/a b?x=1&y='2';$(touch " + folder.File("ran").string() +
                            ")`touch " + folder.File("ran2").string() + "`|cat";
    SdlUrlOpener opener;
    ScopedUrlOpener use(opener);
    OpenUrl(url);
    setenv("PATH", previousPath.c_str(), 1);

    // OpenUrl may return before the script has run, so the result is polled for every 10 ms, for
    // 20 seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(received) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(received)) << "the fake xdg-open never ran";
    // A count of 1 shows that the space in the address did not split it.
    EXPECT_EQ(testing::ReadBytes(received), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(folder.File("ran")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("ran2")));
}

}  // namespace
}  // namespace engine
