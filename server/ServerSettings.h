#pragma once
// Everything a leaderboard server can be told: where to listen, which store, which boards, and
// the limits that keep slow or greedy clients from hurting the others. apps/lb fills it from
// the command line, a configuration file or the environment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/protocol/RequestPath.h"
#include "server/service/BoardDirectory.h"

namespace lb {

struct ServerSettings {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8080;           // 0: any free port (the ready line names it)
    std::string storeAddress = "sqlite:swerve-lb.db";  // or redis://HOST:PORT
    std::vector<BoardCodes> boards;
    unsigned threadCount = 0;                  // 0: one per core

    double idleTimeoutSeconds = 30;            // waiting for the first byte of a request
    double headerTimeoutSeconds = 10;          // from the first byte to the end of the header
    double writeTimeoutSeconds = 10;           // sending an answer
    std::size_t maxHeaderBytes = 8192;         // request line and header fields together
    std::size_t maxTargetBytes = 2048;         // the request line's path
    std::size_t maxConnections = 10000;        // more are closed on accept
    PathLimits pathLimits;                     // name and text lengths
    std::size_t maxEntriesPerBoard = 10000;    // a new name on a full board gets 409
    double writesPerSecondPerAddress = 10;     // 0: no limit
    double writeBurstPerAddress = 30;          // writes allowed at once before the rate applies
    double shutdownGraceSeconds = 5;           // SIGTERM: time left to requests in flight
    std::vector<std::string> trustedProxies;   // addresses whose X-Forwarded-For names the client

    std::string webFolder;                     // --web: serve the browser game's files; empty: none
    std::string webBoardPublicCode;            // the board /leaderboard.json names; empty: the only one
    std::size_t maxWebFileBytes = 64u << 20;   // larger files are refused (and logged)
};

}  // namespace lb
