#pragma once
// Internal to the HTTP client: the one curl multi handle and the requests in flight on it.
// Requests point back at it weakly, so either side may go first: a dropped request takes its
// transfer off the multi handle, and a client that shuts down fails the requests left.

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

    bool IsUsable() const { return multiHandle_ != nullptr; }
    // Sets the request's transfer up and puts it on the multi handle; false (and the request
    // failed) when curl refuses.
    bool Add(HttpRequest& request, const std::string& url, long connectTimeoutMilliseconds,
             long totalTimeoutMilliseconds, long maxRedirects);
    void Remove(HttpRequest& request);  // from the request's destructor while in flight
    void Poll();
    void FailAll(const std::string& error);
    std::size_t InFlightCount() const { return inFlight_.size(); }

private:
    void Complete(void* easyHandle, int curlCode);

    void* multiHandle_ = nullptr;
    std::unordered_map<void*, HttpRequest*> inFlight_;  // by easy handle
};

}  // namespace engine::detail
