#pragma once
// One HTTP GET request, made by HttpClient::Get and carried out by the client's once-per-frame
// poll. A routine waits for it like any other asynchronous operation:
//
//   std::shared_ptr<engine::HttpRequest> request = engine::HttpClient::Of(engine)->Get(url);
//   co_await engine::WaitUntilDone(*request);
//   if (request->HasFailed()) engine::Log::Info("Error downloading: " + request->Error());
//   else Use(request->Body());
//
// The routine owns the request: dropping the last shared_ptr while it is in flight (for example
// because the routine was stopped) takes the transfer off the client at once and closes it.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"

namespace engine {

class HttpClient;
namespace detail {
class HttpTransfers;
}

class HttpRequest final : public AsyncOperation {
public:
    ~HttpRequest() override;  // in flight: taken off the client and closed
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // A request that failed before it could be sent (no client, nothing configured); it is
    // done at once, so a routine waiting for it resumes on the next frame.
    static std::shared_ptr<HttpRequest> Failed(std::string error, std::string logLabel = {});

    bool IsDone() const override { return done_; }
    // No usable answer: refused or failed connection, name lookup, time-out, body over the cap,
    // too many redirects, a scheme other than http/https.
    bool HasTransportFailure() const { return transportFailure_; }
    bool HasHttpError() const { return statusCode_ >= 400; }  // answered with a status >= 400
    bool HasFailed() const { return transportFailure_ || HasHttpError(); }
    long StatusCode() const { return statusCode_; }        // 0 while no status line has arrived
    const std::string& Error() const { return error_; }     // "" on success; the back end's text or "HTTP 404"
    const std::string& Body() const { return body_; }       // the response body as received
    // What log lines call this request. A label naming the address's host is completed at the
    // first call: reading the address needs libcurl on the desktop, which is loaded only for
    // the transfer.
    const std::string& LogLabel() const;

private:
    friend class HttpClient;
    friend class detail::HttpTransfers;
    // `hostOfAddress`: an address whose scheme, host and port LogLabel appends to `logLabel`.
    HttpRequest(std::string logLabel, std::optional<std::string> hostOfAddress, std::size_t maxBodyBytes);

    // curl's write call-back (desktop only: the browser receives the body whole).
    static std::size_t ReceiveBodyBytes(char* data, std::size_t size, std::size_t count, void* self);
    void Finish(bool transportFailure, long statusCode, std::string error);

    mutable std::string logLabel_;
    mutable std::optional<std::string> hostOfAddress_;  // none once LogLabel has named it
    std::size_t maxBodyBytes_;
    std::string body_;
    std::string error_;
    long statusCode_ = 0;
    bool transportFailure_ = false;
    bool bodyOverCap_ = false;
    bool done_ = false;

    void* transferHandle_ = nullptr;  // the back end's transfer while in flight (curl easy handle, browser fetch)
    std::weak_ptr<detail::HttpTransfers> transfers_;
    std::array<char, 256> errorText_{};  // the back end's own failure text (curl: CURLOPT_ERRORBUFFER)
};

}  // namespace engine
