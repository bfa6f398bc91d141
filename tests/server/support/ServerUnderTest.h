#pragma once
// A leaderboard server running inside the test process on a free port, with its log recorded.
//
//   lb::test::ServerUnderTest server(lb::test::TestSettings("sqlite:" + folder / "lb.db"));
//   auto answer = lb::test::Get(server.Port(), "/lb/" + lb::test::kPublicCode + "/pipe");

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/LeaderboardServer.h"

namespace lb::test {

inline const std::string kPrivateCode = "Pr1vate_Code_For_Tests_0123456789abcdefABCDE";  // 44
inline const std::string kPublicCode = "0123456789abcdef01234567";                      // 24

// Two threads, one board with the codes above, no write rate limit.
ServerSettings TestSettings(const std::string& storeAddress);

class ServerUnderTest {
public:
    explicit ServerUnderTest(ServerSettings settings);
    ~ServerUnderTest();
    std::uint16_t Port() const { return server_->Port(); }
    std::vector<std::string> LogLines() const;
    bool LogContains(const std::string& fragment) const;
    // For lines logged after the client already saw the connection close (a time-out closes
    // the socket before its handler runs): waits up to `patience` for the fragment.
    bool WaitForLogLine(const std::string& fragment, std::chrono::milliseconds patience) const;

private:
    bool LogContainsLocked(const std::string& fragment) const;

    mutable std::mutex logMutex_;
    mutable std::condition_variable logGrew_;
    std::vector<std::string> logLines_;
    std::unique_ptr<LeaderboardServer> server_;
    std::thread thread_;
};

std::string WritePath(const std::string& rest);  // "/lb/<private>/" + rest
std::string ReadPath(const std::string& rest);   // "/lb/<public>/" + rest

}  // namespace lb::test
