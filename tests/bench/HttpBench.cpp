// The HTTP client's share of a frame: one poll (curl_multi_perform and reading completions)
// with ten requests in flight against a local server that has not answered yet, and with none.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/CurlLibrary.h"
#include "engine/platform/Http.h"

namespace {

// A server that takes connections (the kernel completes them on the backlog) and never answers:
// every request sent to it stays in flight until the listener closes. No threads, so nothing
// else runs while the poll is measured.
class SilentLocalListener {
public:
    SilentLocalListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(socket_, 64) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("SilentLocalListener: cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentLocalListener() { ::close(socket_); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int socket_;
    int port_ = 0;
};

void BM_HttpPollTenRequestsInFlight(benchmark::State& state) {
    SilentLocalListener server;
    // Loaded here, so that the requests below start at once rather than after the load.
    if (engine::CurlLibrary::Load(nullptr) == nullptr) {
        state.SkipWithError("libcurl cannot be loaded");
        return;
    }
    engine::HttpClient client(engine::HttpSettings{.connectTimeoutMilliseconds = 60000, .totalTimeoutMilliseconds = 600000});
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < 10; ++i) requests.push_back(client.Get(server.Url("/lb/code/pipe"), "bench"));
    // Let every transfer connect and send its request, so the loop measures the waiting state.
    for (int i = 0; i < 50; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state) client.Poll();
    if (client.InFlightCount() != 10) state.SkipWithError("requests finished during the measurement");
    state.counters["in_flight"] = static_cast<double>(client.InFlightCount());
}
BENCHMARK(BM_HttpPollTenRequestsInFlight);

void BM_HttpPollNothingInFlight(benchmark::State& state) {
    engine::HttpClient client;
    for (auto _ : state) client.Poll();
}
BENCHMARK(BM_HttpPollNothingInFlight);

}  // namespace
