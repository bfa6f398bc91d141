#pragma once
// A real HTTP server on 127.0.0.1 for the HTTP tests: a free port, handlers on a pool of
// threads, the raw target of every request kept in order. Register routes, then Start(); the
// destructor releases held requests and stops the server.
//
//   HttpTestServer server;
//   server.Routes().Get("/pipe", [](const httplib::Request&, httplib::Response& r) { r.set_content("A|5", "text/plain"); });
//   server.Routes().Get("/hang", server.NeverAnswer());
//   server.Start();
//   client.Get(server.Url("/pipe"));

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

class HttpTestServer {
public:
    HttpTestServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
        server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            targets_.push_back(request.target);
            changed_.notify_all();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("HttpTestServer: cannot bind 127.0.0.1");
    }
    ~HttpTestServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    httplib::Server& Routes() { return server_; }
    void Start() {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Connections queue on the bound socket already; wait so that stop() cannot come first.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int Port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Origin() + path; }

    // A handler that holds the request without answering until the server stops (at most 30 s).
    httplib::Server::Handler NeverAnswer() {
        return [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            response.status = 503;
        };
    }

    std::vector<std::string> Targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // Waits (at most `limit`) until `count` requests have arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this, count] { return targets_.size() >= count; });
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> targets_;
    bool released_ = false;
};

// A port on 127.0.0.1 with nothing listening: connections to it are refused.
inline int RefusingLocalPort() {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socketFd < 0 || ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("RefusingLocalPort: cannot bind 127.0.0.1");
    }
    ::close(socketFd);  // bound but never listening, then released
    return ntohs(address.sin_port);
}

}  // namespace engine::testing
