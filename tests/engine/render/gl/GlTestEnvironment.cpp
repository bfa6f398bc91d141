// Process-wide set-up of the GL tests: the offscreen video driver, and the GL driver kept
// loaded for the whole run. Mesa's drivers keep some allocations until they are unloaded;
// while loaded the leak checker can name them (and the suppressions below skip them), where
// an unloaded driver's frames would show as unknown modules.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n"
           "leak:libX11\n"
           "leak:libdbus\n";
}

namespace {

class KeepGlDriverLoaded : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

}  // namespace
