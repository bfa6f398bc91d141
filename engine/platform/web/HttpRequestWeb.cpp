// HttpRequest in the browser: its fetch belongs to the client's transfers, which close it.

#include "engine/platform/HttpRequest.h"

#include "engine/platform/HttpTransfers.h"

namespace engine {

HttpRequest::~HttpRequest() {
    if (transferHandle_ == nullptr) return;
    // A request with a fetch is in flight on a live client: FailAll clears every handle first.
    if (auto transfers = transfers_.lock()) transfers->Remove(*this);
}

}  // namespace engine
