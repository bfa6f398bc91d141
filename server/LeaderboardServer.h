#pragma once
// The leaderboard service as one object: opens the store, binds the address, serves the wire
// format until told to stop, and stops cleanly (no new connections, requests in flight answered,
// every queued write committed before Run returns).
//
//   lb::LeaderboardServer server(settings);        // throws on a bad store or a taken port
//   std::thread serving([&] { server.Run(); });
//   ... http://127.0.0.1:<server.Port()>/lb/... ...
//   server.Stop();  serving.join();
//
// RunUntilSignalled is what the swerve-lb program does: the same, printing a ready line on
// standard output (and, with settings.webFolder, a line naming the game's address), and
// stopping on SIGTERM or SIGINT.

#include <boost/asio/io_context.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "server/ServerSettings.h"
#include "server/http/HttpContext.h"

namespace lb {

class BoardStore;
class ClientAddressResolver;
class GroupCommitWriter;
class HttpListener;
class LeaderboardService;
class StaticSite;
class WriteRateLimiter;

class LeaderboardServer {
public:
    // Throws on a bad store, a taken port, a web folder that is not one, or --web with several
    // boards and no --web-board. `log` defaults to standard error.
    explicit LeaderboardServer(ServerSettings settings, LogSink log = {});
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    std::uint16_t Port() const;          // the bound port (useful with listenPort 0)
    const char* StoreKind() const;       // "sqlite" or "redis"
    void StopOnSignals();                // SIGTERM and SIGINT call Stop()
    void Run();                          // serves on settings.threadCount threads; returns after Stop
    void Stop();                         // thread-safe; graceful within shutdownGraceSeconds

private:
    void BeginShutdown();
    void WaitForRequestsInFlight(std::chrono::steady_clock::time_point deadline);
    void ScheduleCutOffFlush();  // logs the header time-out cuts not yet logged, each minute

    ServerSettings settings_;
    LogSink log_;
    std::unique_ptr<BoardStore> store_;
    std::unique_ptr<BoardDirectory> boards_;
    std::unique_ptr<GroupCommitWriter> writer_;
    std::unique_ptr<WriteRateLimiter> limiter_;
    std::unique_ptr<LeaderboardService> service_;
    std::unique_ptr<StaticSite> site_;  // --web only
    std::unique_ptr<ClientAddressResolver> clientAddresses_;
    std::unique_ptr<HttpContext> context_;
    // Declared last so it is destroyed first: queued handlers hold sessions that use the above.
    std::unique_ptr<boost::asio::io_context> io_;
    std::shared_ptr<HttpListener> listener_;
    struct Signals;
    std::unique_ptr<Signals> signals_;
    struct Timers;
    std::unique_ptr<Timers> timers_;
};

// Runs the program: ready line, serve, stop on a signal. Returns the process exit code.
int RunUntilSignalled(const ServerSettings& settings);

}  // namespace lb
