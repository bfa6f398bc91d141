#pragma once
// Internal to the HTTP client: the back end's shared state (curl's multi handle on the desktop,
// the list of ended fetches in the browser) and the requests in flight on it. Requests point back
// at it weakly, so either side may go first: a dropped request takes its transfer off the client
// and closes it, and a client that shuts down fails the requests left.
//
// One header, two implementations: HttpTransfers.cpp (libcurl) and web/HttpTransfersWeb.cpp
// (emscripten_fetch). Handles are void* so that neither library's types show here.
//
// The desktop loads libcurl at the first request, on a worker thread (CurlLibrary.h): requests
// made until it is there wait, count as in flight, and start at the first poll after it loaded
// (or fail then, when it cannot be loaded). The browser's fetch is always there.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/HttpRequest.h"
#include "engine/platform/OffFrameWork.h"

namespace engine::detail {

class HttpTransfers {
public:
    HttpTransfers();
    ~HttpTransfers();  // the owner calls FailAll first
    HttpTransfers(const HttpTransfers&) = delete;
    HttpTransfers& operator=(const HttpTransfers&) = delete;

    // Sets the request's transfer up and starts it; false (and the request failed) when the back
    // end refuses. The browser cannot bound the connection alone or count redirects: there the
    // total time-out covers the connection too and the browser's own redirect limit applies.
    bool Add(HttpRequest& request, const std::string& url, long connectTimeoutMilliseconds,
             long totalTimeoutMilliseconds, long maxRedirects);
    void Remove(HttpRequest& request);  // from the request's destructor, waiting or in flight
    void Poll();
    void FailAll(const std::string& error);
    std::size_t InFlightCount() const { return inFlight_.size() + waiting_.size(); }

private:
    struct WaitingTransfer {
        HttpRequest* request;
        std::string url;
        long connectTimeoutMilliseconds;
        long totalTimeoutMilliseconds;
        long maxRedirects;
    };

    enum class BackEnd { Ready, Loading, Failed };

    // Desktop: starts libcurl's load at the first call, sets the multi handle up once it is
    // there; *failure says why when it cannot be.
    BackEnd PrepareBackEnd(std::string* failure);
    bool Start(const WaitingTransfer& transfer);  // desktop; false (and the request failed) when curl refuses
    void Complete(void* transferHandle, int backEndResult);

    void* sharedHandle_ = nullptr;  // curl's multi handle; the browser's list of ended fetches
    std::unordered_map<void*, HttpRequest*> inFlight_;  // by transfer handle
    std::vector<WaitingTransfer> waiting_;  // desktop: made while libcurl was loading, in order
    OffFrameResult<std::string> libraryLoad_;  // desktop: libcurl's load, "" once it is there
};

}  // namespace engine::detail
