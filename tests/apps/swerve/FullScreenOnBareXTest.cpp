// The game with --fullscreen on an X server where no window manager runs (Xvfb alone): SDL
// took the screen's size as the window's while the window kept its own, so the game laid out
// for 1080 x 1920 in a 540 x 960 window and the title and buttons fell outside it. Judged by
// the screenshot: every part of the screen's picture is drawn, none left black.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/server/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

std::filesystem::path FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

TEST(FullScreenOnBareX, TheGameLaysOutForTheSizeItsWindowReallyHas) {
    const std::filesystem::path xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (make deps installs it)";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("swerve-bare-x-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    // -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
    lb::test::ChildProcess server(xvfb.string(), {"-displayfd", "1", "-screen", "0", "1080x1920x24", "-nolisten", "tcp"});
    std::string display;
    for (int line = 0; line < 20 && display.empty(); ++line) {
        const std::string text = server.WaitForLine("", 30.0);
        if (text.empty()) break;
        if (text.find_first_not_of("0123456789\r\n") == std::string::npos) display = ":" + text.substr(0, text.find_first_of("\r\n"));
    }
    ASSERT_FALSE(display.empty()) << "Xvfb did not say which display it serves";

    ScopedEnvironment x11("DISPLAY", display.c_str());
    ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
    ScopedEnvironment dataHome("XDG_DATA_HOME", folder.c_str());
    ScopedEnvironment leaks("ASAN_OPTIONS", "detect_leaks=0");  // Mesa's and Xlib's allocations live to the end
    const std::filesystem::path shot = folder / "full.png";
    lb::test::ChildProcess game(SWERVE_GAME_BINARY, {"--fullscreen", "--frames", "30", "--screenshot", shot.string(),
                                                     "--data-dir", (folder / "data").string()});
    const std::string output = game.ReadAll(240.0);
    ASSERT_EQ(game.Wait(10.0), 0) << output;
    EXPECT_NE(output.find("the window is sized to the screen (1080 x 1920)"), std::string::npos) << output;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, shot.c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    ASSERT_EQ(image.width, 1080u);
    ASSERT_EQ(image.height, 1920u);
    // The boot screen is sky and ground from edge to edge: black is only where nothing was drawn.
    for (const auto& [x, y] : {std::pair{20u, 20u}, std::pair{1060u, 20u}, std::pair{1060u, 1900u}, std::pair{20u, 1900u},
                               std::pair{540u, 960u}, std::pair{1060u, 500u}}) {
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
        EXPECT_GT(rgb[i] + rgb[i + 1] + rgb[i + 2], 60) << "nothing drawn at (" << x << ", " << y << ") from the top-left";
    }
    server.Signal(SIGTERM);
    server.Wait(10.0);
    std::filesystem::remove_all(folder);
}

}  // namespace
