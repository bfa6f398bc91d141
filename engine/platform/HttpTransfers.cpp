/*
 * Runs HTTP GET transfers on one curl multi handle that is created on demand. Add starts a
 * transfer at once, or queues it in waiting_ while libcurl loads. Poll starts the queue, lets curl
 * work, and passes each ended transfer to Complete, which reports through the request's Finish and
 * frees the easy handle. inFlight_ and waiting_ hold bare request pointers, so a request must be
 * taken off with Remove before it is destroyed, and FailAll must empty both before the destructor
 * runs.
 */
#include "engine/platform/HttpTransfers.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/platform/CurlLibrary.h"

namespace engine::detail {
namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }
CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }
const CurlLibrary& Curl() { return *CurlLibrary::Get(); }  // only once a transfer exists

// Prefers the text curl wrote for this very transfer; an empty buffer falls back to curl's general
// text for the code.
std::string TextOfCurlFailure(CURLcode code, const char* errorBuffer) {
    if (errorBuffer[0] != '\0') return errorBuffer;
    return Curl().easy_strerror(code);
}

}  // namespace

// Nothing of curl is touched before the first request: a client that sends none never loads it.
HttpTransfers::HttpTransfers() = default;

HttpTransfers::~HttpTransfers() {
    assert(inFlight_.empty() && waiting_.empty() && "HttpTransfers: FailAll must run before destruction");
    // A null handle means curl was never set up, and Curl() must not be called then: it
    // dereferences the loaded library.
    if (sharedHandle_ != nullptr) Curl().multi_cleanup(Multi(sharedHandle_));
}

// Never blocks: it reports Loading until the worker is done, so callers ask again later. Nothing
// here resets libraryLoad_, while a null from multi_init leaves sharedHandle_ null and is tried
// again at the next call.
HttpTransfers::BackEnd HttpTransfers::PrepareBackEnd(std::string* failure) {
    if (sharedHandle_ != nullptr) return BackEnd::Ready;
    if (CurlLibrary::Get() == nullptr) {
        if (!libraryLoad_.IsStarted()) {
            // The lambda captures nothing, so the worker touches no member of this object. An
            // empty result stands for success.
            libraryLoad_ = RunOffFrame([] {
                std::string error;
                return CurlLibrary::Load(&error) != nullptr ? std::string() : error;
            });
        }
        if (!libraryLoad_.IsReady()) return BackEnd::Loading;
        if (!libraryLoad_.Get().empty()) {
            *failure = "http: " + libraryLoad_.Get() + " (install libcurl4)";
            return BackEnd::Failed;
        }
    }
    sharedHandle_ = Curl().multi_init();
    if (sharedHandle_ == nullptr) {
        *failure = "http: curl_multi_init failed";
        return BackEnd::Failed;
    }
    return BackEnd::Ready;
}

bool HttpTransfers::Add(HttpRequest& request, const std::string& url, long connectTimeoutMilliseconds,
                        long totalTimeoutMilliseconds, long maxRedirects) {
    WaitingTransfer transfer{&request, url, connectTimeoutMilliseconds, totalTimeoutMilliseconds, maxRedirects};
    std::string failure;
    // With older requests still waiting, the back end is not even asked. If A waits, the load ends
    // and B is added before the next Poll, B queues behind A and Poll starts A, then B.
    const BackEnd backEnd = waiting_.empty() ? PrepareBackEnd(&failure) : BackEnd::Loading;  // keeps the order
    if (backEnd == BackEnd::Ready) return Start(transfer);
    if (backEnd == BackEnd::Failed) {
        request.Finish(true, 0, failure);
        return false;
    }
    waiting_.push_back(std::move(transfer));
    return true;
}

// On every failure the request is finished and holds no handle, so callers only have to pass on or
// log the false.
bool HttpTransfers::Start(const WaitingTransfer& transfer) {
    HttpRequest& request = *transfer.request;
    const CurlLibrary& curl = Curl();
    CURL* easy = curl.easy_init();
    if (easy == nullptr) {
        request.Finish(true, 0, "http: could not set up a transfer (curl is out of memory)");
        return false;
    }
    request.transferHandle_ = easy;
    // curl copies the URL, so the WaitingTransfer may go away once this returns.
    curl.easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    // easy_setopt is variadic and reads numeric options as long, hence the 1L and the long
    // parameters.
    curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets are checked against a list of their own, so the first one does not cover
    // them.
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, transfer.maxRedirects);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectTimeoutMilliseconds);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer.totalTimeoutMilliseconds);
    // Refuses a declared length over the cap before any byte arrives; the write call-back
    // catches bodies of unknown length.
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes_));
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::ReceiveBodyBytes);
    // curl keeps this address and that of the error buffer, not copies: the request must not move
    // or die while the transfer is attached.
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorText_.data());
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // time-outs must not raise signals in the game
    if (curl.multi_add_handle(Multi(sharedHandle_), easy) != CURLM_OK) {
        curl.easy_cleanup(easy);
        request.transferHandle_ = nullptr;
        request.Finish(true, 0, "http: could not start a transfer (curl_multi_add_handle failed)");
        return false;
    }
    // Keyed by the easy handle because that is what curl's completion message carries.
    inFlight_.emplace(easy, &request);
    return true;
}

// Works for a request that is waiting, in flight or already ended. It only detaches the easy
// handle; unlike Complete and FailAll it neither cleans it up nor clears transferHandle_.
void HttpTransfers::Remove(HttpRequest& request) {
    std::erase_if(waiting_, [&](const WaitingTransfer& transfer) { return transfer.request == &request; });
    if (request.transferHandle_ == nullptr || inFlight_.erase(request.transferHandle_) == 0) return;
    Curl().multi_remove_handle(Multi(sharedHandle_), Easy(request.transferHandle_));
}

void HttpTransfers::Poll() {
    if (!waiting_.empty()) {
        std::string failure;
        switch (PrepareBackEnd(&failure)) {
            case BackEnd::Loading: break;
            // Failed implies there is no multi handle yet, so nothing is in flight and only
            // waiting requests are failed.
            case BackEnd::Failed: FailAll(failure); break;
            case BackEnd::Ready: {
                std::vector<WaitingTransfer> ready;
                // Empties waiting_ before the first start, so the loop walks a list that belongs
                // to this call alone.
                ready.swap(waiting_);
                for (const WaitingTransfer& transfer : ready) {
                    if (!Start(transfer)) {
                        Log::Debug("http: GET " + transfer.request->LogLabel() + " failed: " + transfer.request->Error());
                    }
                }
                break;
            }
        }
    }
    // Also guards Curl() below: while libcurl is loading nothing can be in flight, and the library
    // pointer may still be null.
    if (inFlight_.empty()) return;
    const CurlLibrary& curl = Curl();
    int running = 0;
    // An error here is only logged; transfers that have already ended are still collected below.
    if (const CURLMcode code = curl.multi_perform(Multi(sharedHandle_), &running); code != CURLM_OK) {
        Log::Warning(std::string("http: curl_multi_perform failed: ") + curl.multi_strerror(code));
    }
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(Multi(sharedHandle_), &queued)) {
        // Complete gets copies of the handle and result, because removing the handle from the
        // multi handle invalidates the message.
        if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);
    }
}
void HttpTransfers::Complete(void* easyHandle, int curlCode) {
    const auto found = inFlight_.find(easyHandle);
    if (found == inFlight_.end()) return;
    HttpRequest& request = *found->second;
    // Erases only the map entry; the reference above is to the request itself and stays valid.
    inFlight_.erase(found);
    const CurlLibrary& curl = Curl();
    curl.multi_remove_handle(Multi(sharedHandle_), Easy(easyHandle));

    // Stays 0 when no response arrived, for example when the connection failed.
    long status = 0;
    curl.easy_getinfo(Easy(easyHandle), CURLINFO_RESPONSE_CODE, &status);
    const auto code = static_cast<CURLcode>(curlCode);
    // Tested before the general curl error, so that the message names the cap. The part of the
    // body received so far is dropped.
    if (request.bodyOverCap_ || code == CURLE_FILESIZE_EXCEEDED) {
        request.body_.clear();
        request.Finish(true, status,
                       "http: the response body is over the cap of " + std::to_string(request.maxBodyBytes_) +
                           " bytes (raise HttpSettings::maxBodyBytes if it should fit)");
    } else if (code != CURLE_OK) {
        request.Finish(true, status, TextOfCurlFailure(code, request.errorText_.data()));
    } else if (status >= 400) {
        // The exchange itself worked, so Finish gets false, unlike the transport failures above: a
        // 404 arrives as false, 404, "HTTP 404".
        request.Finish(false, status, "HTTP " + std::to_string(status));
    } else {
        request.Finish(false, status, "");
    }
    // Comes last because the status is read from this handle; clearing the pointer then keeps it
    // from being used again.
    curl.easy_cleanup(Easy(easyHandle));
    request.transferHandle_ = nullptr;
    if (request.HasFailed()) Log::Debug("http: GET " + request.LogLabel() + " failed: " + request.Error());
}

// Can run before libcurl is loaded, since Curl() is reached only for requests in flight.
void HttpTransfers::FailAll(const std::string& error) {
    for (auto& [easy, request] : inFlight_) {
        Curl().multi_remove_handle(Multi(sharedHandle_), Easy(easy));
        Curl().easy_cleanup(Easy(easy));
        request->transferHandle_ = nullptr;
        request->Finish(true, 0, error);
    }
    // Cleared after the loop, as erasing inside it would invalidate the iteration; until then the
    // map's keys are freed handles.
    inFlight_.clear();
    std::vector<WaitingTransfer> waited;
    waited.swap(waiting_);
    for (const WaitingTransfer& transfer : waited) {
        transfer.request->Finish(true, 0, error);
        Log::Debug("http: GET " + transfer.request->LogLabel() + " failed: " + error);
    }
}

}  // namespace engine::detail
