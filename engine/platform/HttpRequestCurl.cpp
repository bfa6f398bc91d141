// HttpRequest's curl side: closing its transfer, and the body call-back with the cap.

#include "engine/platform/CurlLibrary.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpTransfers.h"

namespace engine {

static_assert(CURL_ERROR_SIZE <= 256, "HttpRequest::errorText_ must hold CURL_ERROR_SIZE bytes");

HttpRequest::~HttpRequest() {
    // Waiting for libcurl or in flight: off the client (a finished request is on no list).
    if (auto transfers = transfers_.lock()) transfers->Remove(*this);
    // A transfer exists only once libcurl has loaded.
    if (transferHandle_ != nullptr) CurlLibrary::Get()->easy_cleanup(static_cast<CURL*>(transferHandle_));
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

}  // namespace engine
