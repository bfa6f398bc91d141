// With no display to open a window on, SDL falls back to its offscreen driver on its own and
// the game ran unseen until killed. The window takes that driver only when SDL_VIDEODRIVER
// asks for it; otherwise it fails at once with a "no display: ..." that says what to do.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "tests/support/ScopedEnvironment.h"

namespace engine {
namespace {

TEST(WindowNoDisplay, WithoutADisplayThatAnswersTheWindowFailsSayingWhatToDo) {
    struct Case {
        const char* x11;
        const char* wayland;
        const char* why;
    };
    for (const Case& c : {Case{nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                          Case{":97", nullptr, "DISPLAY=:97 names no X server that answers"},
                          Case{nullptr, "swerve-no-such-wayland", "WAYLAND_DISPLAY=swerve-no-such-wayland names no Wayland server"}}) {
        SCOPED_TRACE(c.why);
        ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
        ScopedEnvironment x11("DISPLAY", c.x11);
        ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        Engine engine;
        std::string error;
        EXPECT_EQ(Window::Install(engine, WindowSettings{}, &error), nullptr);
        EXPECT_EQ(error.rfind(std::string("no display: ") + c.why + "; ", 0), 0u) << error;
        EXPECT_NE(error.find("xvfb-run -a"), std::string::npos) << error;
        EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
        EXPECT_EQ(engine.GetSubsystem<Window>(), nullptr);
    }
}

}  // namespace
}  // namespace engine
