// HttpClient on either back end: the transfers (HttpTransfers.cpp on curl, web/ on fetch) do
// the work.

#include "engine/platform/Http.h"

#include "engine/core/Log.h"
#include "engine/platform/HttpTransfers.h"

namespace engine {
HttpClient::HttpClient(HttpSettings settings)
    : settings_(settings), transfers_(std::make_shared<detail::HttpTransfers>()) {}

// Callers share ownership of their requests and may outlive the client; failing those in flight
// lets a waiting routine finish although no further poll will come.
HttpClient::~HttpClient() { transfers_->FailAll("http: client shut down"); }

HttpClient* HttpClient::Of(const Engine& engine) { return engine.GetSubsystem<HttpClient>(); }

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, std::string logLabel, HostInLabel host) {
    std::optional<std::string> hostOfAddress;
    // Only the raw address is kept here; LogLabel reads the host out of it on first use, so a
    // request that is never logged skips that parsing.
    if (host == HostInLabel::After || logLabel.empty()) hostOfAddress = url;
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(logLabel), std::move(hostOfAddress), settings_.maxBodyBytes));
    if (transfers_->Add(*request, url, settings_.connectTimeoutMilliseconds, settings_.totalTimeoutMilliseconds,
                        settings_.maxRedirects)) {
        // Set only for a request that was taken on: its destructor uses this link to remove it
        // from the transfers.
        request->transfers_ = transfers_;
    } else {
        Log::Debug("http: GET " + request->LogLabel() + " failed: " + request->Error());
    }
    return request;
}

void HttpClient::Poll() { transfers_->Poll(); }

std::size_t HttpClient::InFlightCount() const { return transfers_->InFlightCount(); }

}  // namespace engine
