#include "engine/platform/Http.h"

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/platform/HttpLogLabel.h"
#include "engine/platform/HttpTransfers.h"

namespace engine {
namespace {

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

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) {
    InitialiseCurlOnce();
    transfers_ = std::make_shared<detail::HttpTransfers>();
    if (!transfers_->IsUsable()) Log::Error("http: curl_multi_init failed; every request will fail");
}

HttpClient::~HttpClient() { transfers_->FailAll("http: client shut down"); }

HttpClient* HttpClient::Of(const Engine& engine) { return engine.GetSubsystem<HttpClient>(); }

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, std::string logLabel) {
    if (logLabel.empty()) logLabel = HostOnlyLabel(url);
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(logLabel), settings_.maxBodyBytes));
    if (transfers_->Add(*request, url, settings_.connectTimeoutMilliseconds, settings_.totalTimeoutMilliseconds,
                        settings_.maxRedirects)) {
        request->transfers_ = transfers_;
    } else {
        Log::Debug("http: GET " + request->LogLabel() + " failed: " + request->Error());
    }
    return request;
}

void HttpClient::Poll() { transfers_->Poll(); }

std::size_t HttpClient::InFlightCount() const { return transfers_->InFlightCount(); }

}  // namespace engine
