/*
 * Wires the store, write queue, rate limiter, service and listener into one server around a shared
 * io_context, and controls how it starts and stops. The constructor checks the settings, opens the
 * store and binds the port, but handlers run only once Run lends its threads to the io_context. A
 * signal or Stop leads to BeginShutdown, which stops the listener and then polls until no request
 * is in flight or the grace period ends. Stopping the io_context then lets Run join its helpers
 * and stop the writer.
 */
#include "server/LeaderboardServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>
#include <iostream>

#include "server/http/HttpListener.h"
#include "server/service/GroupCommitWriter.h"
#include "server/service/LeaderboardService.h"
#include "server/service/WriteRateLimiter.h"
#include "server/static/StaticSite.h"
#include "server/static/WebSettingsJson.h"
#include "server/store/BoardStore.h"

namespace lb {

namespace net = boost::asio;

struct LeaderboardServer::Signals {
    explicit Signals(net::io_context& io) : set(io, SIGTERM, SIGINT) {}
    net::signal_set set;
};

struct LeaderboardServer::Timers {
    explicit Timers(net::io_context& io) : cutOffFlush(io) {}
    net::steady_timer cutOffFlush;
};

LeaderboardServer::LeaderboardServer(ServerSettings settings, LogSink log)
    : settings_(std::move(settings)), log_(std::move(log)) {
    if (!log_) log_ = [](std::string_view line) { std::cerr << line << std::endl; };
    // hardware_concurrency may return 0 when the core count is unknown, and Run needs at least the
    // calling thread.
    if (settings_.threadCount == 0) settings_.threadCount = std::max(1u, std::thread::hardware_concurrency());
    // Before the store: a mistyped folder or address should not leave a new database behind.
    clientAddresses_ = std::make_unique<ClientAddressResolver>(settings_.trustedProxies);
    if (!settings_.webFolder.empty()) {
        auto board = ChooseWebBoard(settings_.boards, settings_.webBoardPublicCode);
        if (const auto* error = std::get_if<std::string>(&board)) throw std::invalid_argument(*error);
        site_ = std::make_unique<StaticSite>(settings_.webFolder,
                                             RenderWebSettingsJson(std::get<BoardCodes>(board)),
                                             settings_.maxWebFileBytes, log_);
    }
    store_ = OpenBoardStore(settings_.storeAddress, StoreSettings{settings_.maxEntriesPerBoard});
    boards_ = std::make_unique<BoardDirectory>(settings_.boards);
    writer_ = std::make_unique<GroupCommitWriter>(*store_);
    limiter_ = std::make_unique<WriteRateLimiter>(settings_.writesPerSecondPerAddress,
                                                  settings_.writeBurstPerAddress);
    // The service is handed the four objects built just above, so they must exist first; the
    // header also declares them before it, so they are destroyed after it.
    service_ = std::make_unique<LeaderboardService>(*boards_, *store_, *writer_, *limiter_,
                                                    settings_.pathLimits, settings_.maxEntriesPerBoard);
    // Two pointers here may be null: the site without a web folder, and the resolver when no proxy
    // is trusted.
    context_ = std::unique_ptr<HttpContext>(new HttpContext{
        *service_, settings_, log_, site_.get(),
        settings_.trustedProxies.empty() ? nullptr : clientAddresses_.get()});
    io_ = std::make_unique<net::io_context>(static_cast<int>(settings_.threadCount));
    const std::string where = settings_.listenHost + ":" + std::to_string(settings_.listenPort);
    try {
        // make_address resolves no names, so a host such as "localhost" throws here and is
        // reported like a failed bind.
        const auto address = net::ip::make_address(settings_.listenHost);
        listener_ = std::make_shared<HttpListener>(
            *io_, net::ip::tcp::endpoint(address, settings_.listenPort), *context_);
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("cannot listen on " + where + ": " + error.code().message() +
                                 " (give --listen a free port, or an address of this machine)");
    }
    listener_->Start();
    timers_ = std::make_unique<Timers>(*io_);
    ScheduleCutOffFlush();
}

LeaderboardServer::~LeaderboardServer() {
    // Commit what is queued before the sessions waiting on it go away with the io_context.
    writer_->Stop();
    // These hold asio objects bound to the io_context, so they go before it. Destroying the
    // io_context then drops the handlers still queued, while the context and service are still
    // alive.
    signals_.reset();
    timers_.reset();
    listener_.reset();
    io_.reset();
}

std::uint16_t LeaderboardServer::Port() const { return listener_->Port(); }

const char* LeaderboardServer::StoreKind() const { return store_->KindName(); }

void LeaderboardServer::StopOnSignals() {
    signals_ = std::make_unique<Signals>(*io_);
    signals_->set.async_wait([this](const boost::system::error_code& error, int) {
        if (!error) BeginShutdown();
    });
}

void LeaderboardServer::Run() {
    std::vector<std::thread> helpers;
    // The calling thread is a worker too, so the count starts at 1: a threadCount of 4 starts
    // three helpers.
    for (unsigned i = 1; i < settings_.threadCount; ++i) helpers.emplace_back([this] { io_->run(); });
    io_->run();
    for (std::thread& helper : helpers) helper.join();
    writer_->Stop();  // nothing should be left; this makes sure
}

void LeaderboardServer::Stop() {
    // Posting moves the shutdown onto a thread inside Run and does not wait for it; if Run has not
    // been called yet, the shutdown happens once it is.
    net::post(*io_, [this] { BeginShutdown(); });
}

void LeaderboardServer::BeginShutdown() {
    // A signal and Stop may both arrive; exchange lets only the first go on, so a single polling
    // chain runs.
    if (context_->stopping.exchange(true)) return;
    listener_->Stop();
    if (signals_) {
        boost::system::error_code ignored;
        signals_->set.cancel(ignored);
    }
    timers_->cutOffFlush.cancel();
    // Forced, because cuts counted less than a minute after the last line would otherwise go
    // unlogged.
    if (auto line = context_->headerTimeOutCuts.Flush(CutOffSummary::Clock::now(), true)) log_(*line);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(settings_.shutdownGraceSeconds));
    WaitForRequestsInFlight(deadline);
}

void LeaderboardServer::WaitForRequestsInFlight(std::chrono::steady_clock::time_point deadline) {
    // Checked about every 10 ms, so the default grace of 5 seconds allows up to roughly 500
    // checks. If the deadline comes first, the requests still in flight are abandoned.
    if (context_->requestsInFlight == 0 || std::chrono::steady_clock::now() >= deadline) {
        io_->stop();  // idle keep-alive connections close with the io_context
        return;
    }
    auto timer = std::make_shared<net::steady_timer>(*io_, std::chrono::milliseconds(10));
    // The handler holds the shared_ptr so that the timer outlives this function; destroying the
    // timer would cancel the wait.
    timer->async_wait([this, timer, deadline](const boost::system::error_code&) {
        WaitForRequestsInFlight(deadline);
    });
}

void LeaderboardServer::ScheduleCutOffFlush() {
    timers_->cutOffFlush.expires_after(std::chrono::minutes(1));
    timers_->cutOffFlush.async_wait([this](const boost::system::error_code& error) {
        if (error) return;
        if (auto line = context_->headerTimeOutCuts.Flush(CutOffSummary::Clock::now())) log_(*line);
        ScheduleCutOffFlush();
    });
}

int RunUntilSignalled(const ServerSettings& settings) {
    try {
        // A constructor failure lands in the catch below, so it gives exit code 1 and no ready
        // line.
        LeaderboardServer server(settings);
        server.StopOnSignals();
        std::cout << "swerve-lb: ready on http://" << settings.listenHost << ':' << server.Port()
                  << "/lb/ (" << server.StoreKind() << " store, " << settings.boards.size()
                  << (settings.boards.size() == 1 ? " board)" : " boards)") << std::endl;
        if (!settings.webFolder.empty()) {
            std::cout << "swerve-lb: serving the game from " << settings.webFolder << " at http://"
                      << settings.listenHost << ':' << server.Port() << '/' << std::endl;
        }
        server.Run();
        std::cout << "swerve-lb: stopped; every acknowledged write is committed" << std::endl;
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "swerve-lb: " << error.what() << std::endl;
        return 1;
    }
}

}  // namespace lb
