// HttpRequest in the browser: its fetch belongs to the client's transfers, which close it.

#include "engine/platform/HttpRequest.h"

#include "engine/platform/HttpTransfers.h"

namespace engine {

HttpRequest::HttpRequest(std::string logLabel, std::size_t maxBodyBytes)
    : logLabel_(std::move(logLabel)), maxBodyBytes_(maxBodyBytes) {}

HttpRequest::~HttpRequest() {
    if (transferHandle_ == nullptr) return;
    // A request with a fetch is in flight on a live client: FailAll clears every handle first.
    if (auto transfers = transfers_.lock()) transfers->Remove(*this);
}

std::shared_ptr<HttpRequest> HttpRequest::Failed(std::string error, std::string logLabel) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(logLabel), 0));
    request->Finish(true, 0, std::move(error));
    return request;
}

void HttpRequest::Finish(bool transportFailure, long statusCode, std::string error) {
    transportFailure_ = transportFailure;
    statusCode_ = statusCode;
    error_ = std::move(error);
    done_ = true;
}

}  // namespace engine
