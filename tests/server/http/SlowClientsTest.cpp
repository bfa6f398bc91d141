// 500 clients trickle their requests a byte at a time; everyone else must still be served
// promptly, and the tricklers are cut off at the header time-out.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/server/support/HttpTestClient.h"
#include "tests/server/support/ServerUnderTest.h"
#include "tests/server/support/TempFolder.h"

namespace lb::test {
namespace {

using Clock = std::chrono::steady_clock;

int ConnectRaw(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

// True once the server has closed the connection (end of stream or reset).
bool ClosedByServer(int fd) {
    char byte;
    const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

TEST(SlowClients, five_hundred_trickling_connections_do_not_delay_other_clients) {
    constexpr int kTricklers = 500;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 2 * kTricklers + 200) {  // both ends live in this process
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4 * kTricklers);
        setrlimit(RLIMIT_NOFILE, &files);
    }

    TempFolder folder;
    ServerSettings settings = TestSettings("sqlite:" + folder / "lb.db");
    settings.headerTimeoutSeconds = 2.5;
    settings.idleTimeoutSeconds = 10;
    ServerUnderTest server(settings);
    Get(server.Port(), WritePath("add/Ann/120"));

    std::vector<int> tricklers;
    for (int i = 0; i < kTricklers; ++i) {
        const int fd = ConnectRaw(server.Port());
        ASSERT_GE(fd, 0) << "could not open trickling connection " << i;
        tricklers.push_back(fd);
    }
    const std::string request = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (std::size_t sent = 0; !done && sent < request.size(); ++sent) {
            for (const int fd : tricklers) send(fd, &request[sent], 1, MSG_NOSIGNAL);
            for (int wait = 0; wait < 10 && !done; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Served promptly meanwhile: every read answers, and none waits for the tricklers.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Clock::duration slowest{};
    for (int i = 0; i < 20; ++i) {
        const auto started = Clock::now();
        const HttpAnswer answer = Get(server.Port(), ReadPath("pipe"));
        slowest = std::max(slowest, Clock::now() - started);
        EXPECT_EQ(answer.status, 200u);
        EXPECT_EQ(answer.body.substr(0, 12), "Ann|120|0||2");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LT(slowest, std::chrono::seconds(1));

    // Past the header time-out every trickler has been cut off, none answered.
    const auto deadline = Clock::now() + std::chrono::seconds(6);
    std::size_t closed = 0;
    while (Clock::now() < deadline) {
        closed = 0;
        for (const int fd : tricklers) closed += ClosedByServer(fd) ? 1 : 0;
        if (closed == tricklers.size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    done = true;
    trickle.join();
    EXPECT_EQ(closed, tricklers.size());
    for (const int fd : tricklers) close(fd);
    // The cuts of one minute make one line, not one each.
    EXPECT_TRUE(server.WaitForLogLine("header time-out", std::chrono::seconds(2)));
    const auto lines = server.LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("cut off") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace lb::test
