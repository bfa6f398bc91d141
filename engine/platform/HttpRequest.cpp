#include "engine/platform/HttpRequest.h"

#include <curl/curl.h>

#include "engine/platform/HttpTransfers.h"

namespace engine {

static_assert(CURL_ERROR_SIZE <= 256, "HttpRequest::errorText_ must hold CURL_ERROR_SIZE bytes");

HttpRequest::HttpRequest(std::string logLabel, std::size_t maxBodyBytes)
    : logLabel_(std::move(logLabel)), maxBodyBytes_(maxBodyBytes) {}

HttpRequest::~HttpRequest() {
    if (transferHandle_ == nullptr) return;
    if (auto transfers = transfers_.lock()) transfers->Remove(*this);
    curl_easy_cleanup(static_cast<CURL*>(transferHandle_));
}

std::shared_ptr<HttpRequest> HttpRequest::Failed(std::string error, std::string logLabel) {
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(logLabel), 0));
    request->Finish(true, 0, std::move(error));
    return request;
}

std::size_t HttpRequest::ReceiveBodyBytes(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<HttpRequest*>(self);
    const std::size_t bytes = size * count;  // curl promises size == 1
    if (bytes > request.maxBodyBytes_ - request.body_.size()) {
        request.bodyOverCap_ = true;
        return 0;  // anything short of `bytes` makes curl end the transfer with a write error
    }
    request.body_.append(data, bytes);
    return bytes;
}

void HttpRequest::Finish(bool transportFailure, long statusCode, std::string error) {
    transportFailure_ = transportFailure;
    statusCode_ = statusCode;
    error_ = std::move(error);
    done_ = true;
}

}  // namespace engine
