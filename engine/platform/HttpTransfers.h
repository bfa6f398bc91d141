#pragma once
// Internal to the HTTP client: the back end's shared state (curl's multi handle on the desktop,
// the list of ended fetches in the browser) and the requests in flight on it. Requests point back
// at it weakly, so either side may go first: a dropped request takes its transfer off the client
// and closes it, and a client that shuts down fails the requests left.
//
// One header, two implementations: HttpTransfers.cpp (libcurl) and web/HttpTransfersWeb.cpp
// (emscripten_fetch). Handles are void* so that neither library's types show here.

#include <string>
#include <unordered_map>

#include "engine/platform/HttpRequest.h"

namespace engine::detail {

class HttpTransfers {
public:
    HttpTransfers();
    ~HttpTransfers();  // the owner calls FailAll first
    HttpTransfers(const HttpTransfers&) = delete;
    HttpTransfers& operator=(const HttpTransfers&) = delete;

    bool IsUsable() const { return sharedHandle_ != nullptr; }
    // Sets the request's transfer up and starts it; false (and the request failed) when the back
    // end refuses. The browser cannot bound the connection alone or count redirects: there the
    // total time-out covers the connection too and the browser's own redirect limit applies.
    bool Add(HttpRequest& request, const std::string& url, long connectTimeoutMilliseconds,
             long totalTimeoutMilliseconds, long maxRedirects);
    void Remove(HttpRequest& request);  // from the request's destructor while in flight
    void Poll();
    void FailAll(const std::string& error);
    std::size_t InFlightCount() const { return inFlight_.size(); }

private:
    void Complete(void* transferHandle, int backEndResult);

    void* sharedHandle_ = nullptr;  // curl's multi handle; the browser's list of ended fetches
    std::unordered_map<void*, HttpRequest*> inFlight_;  // by transfer handle
};

}  // namespace engine::detail
