// swerve: the game. Parses the command line (CommandLine.h) and hands the options to the
// start-up (GameStartup.h), which builds the game and runs it.
//
//   swerve                                       the window, 540 x 960, from the boot scene
//   swerve --window 720x1280 --fullscreen        another size, or the whole screen
//   swerve --autoplay --frames 600 --screenshot shot.png   a demo run that ends with a PNG
//   swerve --headless --frames 600               600 frames of 1/60 s without a window
//   swerve --scene Upgrade --data-dir /tmp/sw    another scene first, another save folder

#include <cstdio>
#include <memory>
#include <string>

#include "apps/swerve/CommandLine.h"
#include "apps/swerve/GameStartup.h"

int main(int argc, char** argv) {
    const swerve::CommandLine line = swerve::ParseCommandLine(argc, argv);
    if (line.exitCode) {
        std::fputs(line.message.c_str(), *line.exitCode == 0 ? stdout : stderr);
        return *line.exitCode;
    }
    std::string error;
    int exitCode = swerve::kRunFailedExitCode;
    auto game = swerve::Game::Start(line.options, &error, &exitCode);
    if (!game) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exitCode;
    }
    return game->Run();
}
