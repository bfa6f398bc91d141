// HttpRequest's state on either back end; HttpRequestCurl.cpp and web/HttpRequestWeb.cpp hold
// what each does with its transfer.

#include "engine/platform/HttpRequest.h"

#include "engine/platform/HttpLogLabel.h"

namespace engine {

HttpRequest::HttpRequest(std::string logLabel, std::optional<std::string> hostOfAddress, std::size_t maxBodyBytes)
    : logLabel_(std::move(logLabel)), hostOfAddress_(std::move(hostOfAddress)), maxBodyBytes_(maxBodyBytes) {}

const std::string& HttpRequest::LogLabel() const {
    // The first call changes the label despite const. Clearing the address afterwards keeps a
    // second call from appending the host again.
    if (hostOfAddress_) {
        logLabel_ += HostOnlyLabel(*hostOfAddress_);
        hostOfAddress_.reset();
    }
    return logLabel_;
}

std::shared_ptr<HttpRequest> HttpRequest::Failed(std::string error, std::string logLabel) {
    // Without an address the label stays as given, and with no link to any transfers there is
    // nothing to take off a client on destruction.
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(logLabel), std::nullopt, 0));
    request->Finish(true, 0, std::move(error));
    return request;
}

// A status of 400 or above makes HasFailed true even when transportFailure is false.
void HttpRequest::Finish(bool transportFailure, long statusCode, std::string error) {
    transportFailure_ = transportFailure;
    statusCode_ = statusCode;
    error_ = std::move(error);
    done_ = true;
}

}  // namespace engine
