#pragma once
// The runtime's HTTP client: GET requests carried out inside the frame loop without ever
// blocking a frame. One HttpClient per Engine, added as a subsystem; its BeforeRoutines hook
// polls every transfer once per frame, so a routine waiting on a request resumes in the same
// frame's routine step as the poll that completed it.
//
//   engine.AddSubsystem(std::make_unique<engine::HttpClient>());          // default settings
//   auto request = engine::HttpClient::Of(engine)->Get(url, "leaderboard download");
//   co_await engine::WaitUntilDone(*request);
//
// Every request has a total time-out and a cap on the body; hitting either is a transport
// failure. Only absolute http and https addresses are spoken, redirects included. Log lines
// name a request by its label, never by its address (addresses may carry secret codes): pass a
// label, with or without the address's scheme, host and port after it, or the client uses
// those alone.
//
// Two back ends behind this one interface:
// - desktop (Http.cpp, HttpRequest.cpp, HttpTransfers.cpp, HttpLogLabel.cpp): libcurl's multi
//   interface, moved on by each poll. libcurl is loaded at the first request, on a worker thread
//   (CurlLibrary.h), so the first requests start a few polls later than later ones do.
// - browser (web/*Web.cpp, linked with -sFETCH=1): emscripten_fetch. The browser runs the
//   transfer between frames; its call-backs only note how it ended, and the next poll makes that
//   visible, so a request finishes in the same frame step as on the desktop. The browser gives
//   no separate bound on opening the connection (the total time-out covers it) and follows up to
//   its own number of redirects (never to a scheme other than http/https). A server on another
//   origin than the page must allow it (CORS), or the request fails as a transport failure.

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
    long connectTimeoutMilliseconds = 5000;  // to open the connection (name lookup included); desktop only
    long totalTimeoutMilliseconds = 15000;   // from the start of the transfer to its last body byte
    std::size_t maxBodyBytes = 1024 * 1024;  // a longer body fails the request
    long maxRedirects = 3;                   // followed before failing the request; desktop only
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

    enum class HostInLabel {
        IfNoLabel,  // "" names the request by the address's scheme, host and port
        After,      // "leaderboard download to " + "http://example.org:8080"
    };
    // Starts a GET of `url`; the transfer begins at the next poll. `logLabel` names the request
    // in log lines, with the address's scheme, host and port as `host` says.
    std::shared_ptr<HttpRequest> Get(const std::string& url, std::string logLabel = {},
                                     HostInLabel host = HostInLabel::IfNoLabel);

    void Poll();  // moves every transfer on without waiting; finishes those that completed
    void BeforeRoutines() override { Poll(); }

    std::size_t InFlightCount() const;
    const HttpSettings& Settings() const { return settings_; }

private:
    HttpSettings settings_;
    std::shared_ptr<detail::HttpTransfers> transfers_;  // requests hold it weakly
};

}  // namespace engine
