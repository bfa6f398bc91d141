#pragma once
// What every connection of one server shares: the service, the web folder's files, the limits,
// the log and the counters that a graceful stop waits on.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>

#include "server/ServerSettings.h"
#include "server/http/ClientAddress.h"
#include "server/http/CutOffSummary.h"
#include "server/service/LeaderboardService.h"

namespace lb {

using LogSink = std::function<void(std::string_view line)>;  // one line, no line feed

class StaticSite;

struct HttpContext {
    LeaderboardService& service;
    const ServerSettings& settings;
    LogSink log;
    StaticSite* site = nullptr;  // --web: answers paths outside the service's; null: those are 404
    const ClientAddressResolver* clientAddresses = nullptr;  // null: the connecting address
    std::atomic<std::size_t> openConnections{0};
    std::atomic<std::size_t> requestsInFlight{0};  // handed to the service, answer not yet sent
    std::atomic<bool> stopping{false};             // answer with Connection: close from now on
    CutOffSummary headerTimeOutCuts;               // logged at most once a minute
};

}  // namespace lb
