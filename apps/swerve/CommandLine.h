#pragma once
// The swerve binary's command line: options into GameOptions, or what to print and the exit
// code to leave with (--help, or a usage error). main.cpp is this plus Game::Start and Run:
//
//   swerve::CommandLine line = swerve::ParseCommandLine(argc, argv);
//   if (line.exitCode) { std::fputs(line.message.c_str(), line.exitCode == 0 ? stdout : stderr); return *line.exitCode; }
//   ... swerve::Game::Start(line.options, &error, &exitCode) ...
//
// Every usage error (an unknown option, a value out of range, a scene or file that cannot be
// used as given) exits with kUsageExitCode; --help lists the codes.

#include <optional>
#include <string>

#include "apps/swerve/GameStartup.h"

namespace swerve {

struct CommandLine {
    GameOptions options;           // meaningful when exitCode is empty
    std::optional<int> exitCode;   // set: print message and leave with this code
    std::string message;           // the help or "swerve VERSION" (exit 0), or one short error line; newline-ended
};

// argv[0] is the program's name. The data folder defaults to ${XDG_DATA_HOME:-$HOME/.local/share}/swerve.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace swerve
