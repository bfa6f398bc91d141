/*
 * Runs a LeaderboardServer on its own thread and records its log for the test's thread to query.
 * The log callback appends under logMutex_ and then wakes WaitForLogLine; the readers take the
 * same mutex.
 */
#include "tests/server/support/ServerUnderTest.h"

namespace lb::test {

ServerSettings TestSettings(const std::string& storeAddress) {
    ServerSettings settings;
    settings.listenHost = "127.0.0.1";
    // Port 0 asks the system for a free port; tests learn it from Port().
    settings.listenPort = 0;
    settings.storeAddress = storeAddress;
    settings.boards = {BoardCodes{kPrivateCode, kPublicCode}};
    settings.threadCount = 2;
    settings.writesPerSecondPerAddress = 0;
    return settings;
}

ServerUnderTest::ServerUnderTest(ServerSettings settings) {
    server_ = std::make_unique<LeaderboardServer>(std::move(settings), [this](std::string_view line) {
        {
            std::lock_guard lock(logMutex_);
            logLines_.emplace_back(line);
        }
        logGrew_.notify_all();
    });
    thread_ = std::thread([this] { server_->Run(); });
}

ServerUnderTest::~ServerUnderTest() {
    // The order matters: Stop ends Run, join waits until the thread has left the server, and only
    // then is the server destroyed.
    server_->Stop();
    thread_.join();
    server_.reset();
}

std::vector<std::string> ServerUnderTest::LogLines() const {
    std::lock_guard lock(logMutex_);
    return logLines_;
}

bool ServerUnderTest::LogContains(const std::string& fragment) const {
    std::lock_guard lock(logMutex_);
    return LogContainsLocked(fragment);
}

bool ServerUnderTest::WaitForLogLine(const std::string& fragment, std::chrono::milliseconds patience) const {
    std::unique_lock lock(logMutex_);
    // The predicate is tested before the first wait, so a line logged earlier returns at once.
    return logGrew_.wait_for(lock, patience, [&] { return LogContainsLocked(fragment); });
}

// The caller must hold logMutex_; locking it again here would deadlock, as std::mutex is not
// recursive.
bool ServerUnderTest::LogContainsLocked(const std::string& fragment) const {
    for (const std::string& line : logLines_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string WritePath(const std::string& rest) { return "/lb/" + kPrivateCode + "/" + rest; }
std::string ReadPath(const std::string& rest) { return "/lb/" + kPublicCode + "/" + rest; }

}  // namespace lb::test
