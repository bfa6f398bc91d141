#pragma once
// The runtime's HTTP client: GET requests on libcurl's multi interface, carried out inside the
// frame loop without ever blocking a frame. One HttpClient per Engine, added as a subsystem; its
// BeforeRoutines hook polls every transfer once per frame, so a routine waiting on a request
// resumes in the same frame's routine step as the poll that completed it.
//
//   engine.AddSubsystem(std::make_unique<engine::HttpClient>());          // default settings
//   auto request = engine::HttpClient::Of(engine)->Get(url, "leaderboard download");
//   co_await engine::WaitUntilDone(*request);
//
// Every request has a connect time-out, a total time-out and a cap on the body; hitting any of
// them is a transport failure. Only http and https are spoken, redirects included. Log lines
// name a request by its label, never by its address (addresses may carry secret codes): pass a
// label, or the client uses the address's scheme, host and port alone.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/HttpRequest.h"

namespace engine {

namespace detail {
class HttpTransfers;
}

struct HttpSettings {
    long connectTimeoutMilliseconds = 5000;  // to open the connection (name lookup included)
    long totalTimeoutMilliseconds = 15000;   // from the start of the transfer to its last body byte
    std::size_t maxBodyBytes = 1024 * 1024;  // a longer body fails the request
    long maxRedirects = 3;                   // followed before failing the request
};

class HttpClient final : public EngineSubsystem {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient() override;  // requests still in flight fail with "http: client shut down"
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client added to `engine`, or nullptr when it has none (then callers treat every
    // request as failed; see HttpRequest::Failed).
    static HttpClient* Of(const Engine& engine);

    // Starts a GET of `url`; the transfer begins at the next poll. `logLabel` names the request
    // in log lines ("" = the address's scheme, host and port).
    std::shared_ptr<HttpRequest> Get(const std::string& url, std::string logLabel = {});

    void Poll();  // moves every transfer on without waiting; finishes those that completed
    void BeforeRoutines() override { Poll(); }

    std::size_t InFlightCount() const;
    const HttpSettings& Settings() const { return settings_; }

private:
    HttpSettings settings_;
    std::shared_ptr<detail::HttpTransfers> transfers_;  // requests hold it weakly
};

}  // namespace engine
