// swerve: the game. Parses the command line, creates the runtime and runs it.
//
//   swerve --headless --frames 600    run 600 frames of 1/60 s without a window

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

int main(int argc, char** argv) {
    CLI::App app{"Swerve: an endless driving game"};
    bool headless = false;
    int frames = 600;
    std::string firstScene = "Boot";
    app.add_flag("--headless", headless, "Run without a window, at a fixed 1/60 s per frame");
    app.add_option("--frames", frames, "Frames to run headless")->check(CLI::PositiveNumber);
    app.add_option("--scene", firstScene, "Scene to open first");
    CLI11_PARSE(app, argc, argv);

    if (!headless) {
        std::fprintf(stderr, "swerve: this build has no window back end yet; run with --headless\n");
        return 2;
    }

    engine::Engine engine;
    if (engine.HasScene(firstScene)) {
        engine.LoadSceneNow(firstScene);
    } else {
        std::printf("swerve: no scene '%s' is registered in this build; running the empty scene\n",
                    firstScene.c_str());
    }
    engine::HeadlessDriver driver(engine);
    driver.RunFrames(frames);

    std::printf("swerve: ran %d frames headless (%.2f s of game time), active scene '%s', %zu live components, "
                "%zu running routines\n",
                frames, engine::Time::GameTime(), engine::SceneManager::ActiveSceneName().c_str(),
                engine.LiveComponentCount(), engine.Routines().RunningCount());
    return 0;
}
