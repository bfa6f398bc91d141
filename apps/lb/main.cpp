// swerve-lb: the leaderboard server. Reads its settings from the command line, a configuration
// file (--config, key = value lines) or SWERVE_LB_* environment variables, then serves.
//
//   swerve-lb --listen 127.0.0.1:8080 --store sqlite:lb.db --config boards.toml
//   (boards.toml, mode 0600:  board = ["PRIVATE:PUBLIC"])
//   swerve-lb --config boards.toml --web build/web      # also serves the browser game at /
//
// Prefer the file or SWERVE_LB_BOARDS for codes: a command line is visible to every local user.

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <string>
#include <variant>

#include "server/LeaderboardServer.h"
#include "server/static/WebSettingsJson.h"

namespace {

// "HOST:PORT" into the settings; empty string on success, else the reason.
std::string ParseListen(const std::string& text, lb::ServerSettings& settings) {
    // The last colon splits the text, so a host that has colons of its own keeps them: "::1:8080"
    // gives "::1" and 8080. A colon in first place means the host is empty, and that is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return "expected HOST:PORT, for example 127.0.0.1:8080";
    unsigned port = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    // from_chars into an unsigned takes digits only: no sign, no leading space, no locale. It
    // reports failure through its result and doesn't throw.
    const auto [stop, error] = std::from_chars(begin, end, port);
    // Each test catches a different slip: "host:" has no digits, "host:99999999999" overflows and
    // sets error, "host:80a" stops before the end, and "host:70000" parses but is above 65535.
    if (begin == end || error != std::errc() || stop != end || port > 65535) {
        return "the port must be a number from 0 to 65535 (0 picks a free one)";
    }
    // Both fields are written only once the whole text has passed, so a refused text leaves the
    // settings as they were. The range check above makes the narrowing cast lossless.
    settings.listenHost = text.substr(0, colon);
    settings.listenPort = static_cast<std::uint16_t>(port);
    return {};
}

}  // namespace

// Settings that parse but don't fit together leave with 2 and one line on stderr, before the
// server starts. Otherwise the exit code is what RunUntilSignalled returns.
int main(int argc, char** argv) {
    lb::ServerSettings settings;
    // This value is the default when no source gives --listen. It has to be set before add_option,
    // since capture_default_str copies the current value into the help text.
    std::string listen = "127.0.0.1:8080";
    std::vector<std::string> boardTexts;

    CLI::App app{"swerve-lb: the Swerve leaderboard server"};
    app.set_version_flag("--version", std::string("swerve-lb ") + SWERVE_VERSION, "print the version and exit");
    // The empty default name means that no file is read unless --config is given. CLI11 fills an
    // option from the command line first, then from this file, and from its environment variable
    // only if both left it unset.
    app.set_config("--config", "", "read settings from this file (key = value; board = [\"P:Q\"])");
    app.add_option("--listen", listen, "HOST:PORT to listen on (port 0: any free port)")
        ->envname("SWERVE_LB_LISTEN")->capture_default_str();
    app.add_option("--store", settings.storeAddress, "sqlite:PATH or redis://HOST:PORT")
        ->envname("SWERVE_LB_STORE")->capture_default_str();
    // The codes are collected as plain text and parsed after CLI11 is done. The comma delimiter
    // lets one environment variable carry several boards: "a:b,c:d" arrives as two texts.
    app.add_option("--board", boardTexts,
                   "PRIVATE:PUBLIC codes of a board, optionally :KEY, the word its JSON and XML"
                   " answers are rooted in (default: board) (repeatable)")
        ->envname("SWERVE_LB_BOARDS")->delimiter(',');
    app.add_option("--threads", settings.threadCount, "serving threads (0: one per core)")
        ->envname("SWERVE_LB_THREADS")->capture_default_str();
    app.add_option("--idle-timeout-seconds", settings.idleTimeoutSeconds,
                   "close a connection that sends nothing for this long")->capture_default_str();
    app.add_option("--header-timeout-seconds", settings.headerTimeoutSeconds,
                   "close a connection whose request is not complete this long after its first byte")
        ->capture_default_str();
    app.add_option("--max-header-bytes", settings.maxHeaderBytes,
                   "largest request line and header fields together")->capture_default_str();
    app.add_option("--max-target-bytes", settings.maxTargetBytes, "longest request path")
        ->capture_default_str();
    app.add_option("--max-connections", settings.maxConnections, "connections served at once")
        ->capture_default_str();
    app.add_option("--max-name-bytes", settings.pathLimits.maxNameBytes, "longest player name")
        ->capture_default_str();
    app.add_option("--max-text-bytes", settings.pathLimits.maxTextBytes, "longest entry text")
        ->capture_default_str();
    app.add_option("--max-entries", settings.maxEntriesPerBoard, "entries per board")
        ->capture_default_str();
    app.add_option("--write-rate", settings.writesPerSecondPerAddress,
                   "writes per second per client address (0: no limit)")
        ->envname("SWERVE_LB_WRITE_RATE")->capture_default_str();
    app.add_option("--write-burst", settings.writeBurstPerAddress,
                   "writes per client address allowed at once")->capture_default_str();
    // As with the boards, a comma separates several addresses in one value, which is what makes
    // the single environment variable enough for a list.
    app.add_option("--trusted-proxy", settings.trustedProxies,
                   "address of a reverse proxy whose X-Forwarded-For names the client (repeatable)")
        ->envname("SWERVE_LB_TRUSTED_PROXIES")->delimiter(',');
    app.add_option("--shutdown-grace-seconds", settings.shutdownGraceSeconds,
                   "on SIGTERM, time left to requests in flight")->capture_default_str();
    // An empty folder is the "no web files" state that the checks after parsing rely on, so this
    // option shows no default.
    app.add_option("--web", settings.webFolder,
                   "also serve the browser game's files from DIR (/ is index.html; /lb/ and /health stay"
                   " the service's) and, unless DIR holds one, /leaderboard.json with the board's codes")
        ->type_name("DIR")->envname("SWERVE_LB_WEB");
    app.add_option("--web-board", settings.webBoardPublicCode,
                   "the board /leaderboard.json names, by its public code (needed with several boards;"
                   " the page gets that board's private code too: the game writes with it)")
        ->type_name("PUBLIC_CODE")->envname("SWERVE_LB_WEB_BOARD");
    // The macro returns from main by itself when parsing ends early. That covers errors and also
    // --help and --version, for which CLI11 prints the text and gives exit code 0.
    CLI11_PARSE(app, argc, argv);

    if (const std::string error = ParseListen(listen, settings); !error.empty()) {
        std::cerr << "swerve-lb: --listen: " << error << '\n';
        return 2;
    }
    for (const std::string& text : boardTexts) {
        // The result holds either a reason or the codes. It isn't const, so the codes can be moved
        // out of it below; the first bad text ends the start-up.
        auto parsed = lb::ParseBoardCodes(text);
        if (const auto* error = std::get_if<std::string>(&parsed)) {
            std::cerr << "swerve-lb: " << *error << '\n';
            return 2;
        }
        settings.boards.push_back(std::get<lb::BoardCodes>(std::move(parsed)));
    }
    // Checked here and not by marking --board as required, so that one message can name all three
    // places a board may come from.
    if (settings.boards.empty()) {
        std::cerr << "swerve-lb: no board: give --board PRIVATE:PUBLIC, a board line in --config,"
                     " or SWERVE_LB_BOARDS\n";
        return 2;
    }
    // Without a web folder the code would have no effect, so the pair is refused instead of being
    // ignored quietly.
    if (!settings.webBoardPublicCode.empty() && settings.webFolder.empty()) {
        std::cerr << "swerve-lb: --web-board is for --web: give the folder of the browser game too\n";
        return 2;
    }
    if (!settings.webFolder.empty()) {
        // Called for its verdict only: the chosen board isn't stored and settings stays unchanged.
        // This way a code that matches no board, or a choice left open, can stop the program
        // before it serves.
        auto board = lb::ChooseWebBoard(settings.boards, settings.webBoardPublicCode);
        if (const auto* error = std::get_if<std::string>(&board)) {
            std::cerr << "swerve-lb: " << *error << '\n';
            return 2;
        }
    }
    return lb::RunUntilSignalled(settings);
}
