#include "engine/platform/HttpTransfers.h"

#include <curl/curl.h>

#include <cassert>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }
CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }

std::string TextOfCurlFailure(CURLcode code, const char* errorBuffer) {
    if (errorBuffer[0] != '\0') return errorBuffer;
    return curl_easy_strerror(code);
}

// curl's global state is set up once for the process and never torn down: other engines (tests
// run several in turn) may still be using it.
void InitialiseCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        static bool reported = false;
        if (!reported) Log::Error(std::string("http: curl_global_init failed: ") + curl_easy_strerror(result));
        reported = true;
    }
}

}  // namespace

HttpTransfers::HttpTransfers() {
    InitialiseCurlOnce();
    sharedHandle_ = curl_multi_init();
    if (sharedHandle_ == nullptr) Log::Error("http: curl_multi_init failed; every request will fail");
}

HttpTransfers::~HttpTransfers() {
    assert(inFlight_.empty() && "HttpTransfers: FailAll must run before destruction");
    if (sharedHandle_ != nullptr) curl_multi_cleanup(Multi(sharedHandle_));
}

bool HttpTransfers::Add(HttpRequest& request, const std::string& url, long connectTimeoutMilliseconds,
                        long totalTimeoutMilliseconds, long maxRedirects) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr || sharedHandle_ == nullptr) {
        if (easy != nullptr) curl_easy_cleanup(easy);
        request.Finish(true, 0, "http: could not set up a transfer (curl is out of memory)");
        return false;
    }
    request.transferHandle_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMilliseconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalTimeoutMilliseconds);
    // Refuses a declared length over the cap before any byte arrives; the write call-back
    // catches bodies of unknown length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes_));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::ReceiveBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorText_.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // time-outs must not raise signals in the game
    if (curl_multi_add_handle(Multi(sharedHandle_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request.transferHandle_ = nullptr;
        request.Finish(true, 0, "http: could not start a transfer (curl_multi_add_handle failed)");
        return false;
    }
    inFlight_.emplace(easy, &request);
    return true;
}

void HttpTransfers::Remove(HttpRequest& request) {
    if (inFlight_.erase(request.transferHandle_) == 0) return;
    curl_multi_remove_handle(Multi(sharedHandle_), Easy(request.transferHandle_));
}

void HttpTransfers::Poll() {
    if (inFlight_.empty()) return;
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(Multi(sharedHandle_), &running); code != CURLM_OK) {
        Log::Warning(std::string("http: curl_multi_perform failed: ") + curl_multi_strerror(code));
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(sharedHandle_), &queued)) {
        if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);
    }
}

void HttpTransfers::Complete(void* easyHandle, int curlCode) {
    const auto found = inFlight_.find(easyHandle);
    if (found == inFlight_.end()) return;
    HttpRequest& request = *found->second;
    inFlight_.erase(found);
    curl_multi_remove_handle(Multi(sharedHandle_), Easy(easyHandle));

    long status = 0;
    curl_easy_getinfo(Easy(easyHandle), CURLINFO_RESPONSE_CODE, &status);
    const auto code = static_cast<CURLcode>(curlCode);
    if (request.bodyOverCap_ || code == CURLE_FILESIZE_EXCEEDED) {
        request.body_.clear();
        request.Finish(true, status,
                       "http: the response body is over the cap of " + std::to_string(request.maxBodyBytes_) +
                           " bytes (raise HttpSettings::maxBodyBytes if it should fit)");
    } else if (code != CURLE_OK) {
        request.Finish(true, status, TextOfCurlFailure(code, request.errorText_.data()));
    } else if (status >= 400) {
        request.Finish(false, status, "HTTP " + std::to_string(status));
    } else {
        request.Finish(false, status, "");
    }
    curl_easy_cleanup(Easy(easyHandle));
    request.transferHandle_ = nullptr;
    if (request.HasFailed()) Log::Debug("http: GET " + request.LogLabel() + " failed: " + request.Error());
}

void HttpTransfers::FailAll(const std::string& error) {
    for (auto& [easy, request] : inFlight_) {
        curl_multi_remove_handle(Multi(sharedHandle_), Easy(easy));
        curl_easy_cleanup(Easy(easy));
        request->transferHandle_ = nullptr;
        request->Finish(true, 0, error);
    }
    inFlight_.clear();
}

}  // namespace engine::detail
