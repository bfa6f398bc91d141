// What the HTTP layer does with clients that are slow, greedy or speak something else.

#include <chrono>
#include <gtest/gtest.h>

#include "tests/server/support/HttpTestClient.h"
#include "tests/server/support/ServerUnderTest.h"
#include "tests/server/support/TempFolder.h"

namespace lb::test {
namespace {

using Clock = std::chrono::steady_clock;

// Gives each test its own folder, database and server, with caps and time-outs small enough to hit
// quickly. The server starts lazily, so a test can still change the settings that Settings()
// reads.
class HttpLimits : public ::testing::Test {
protected:
    ServerSettings Settings() {
        ServerSettings settings = TestSettings("sqlite:" + folder_ / "lb.db");
        settings.idleTimeoutSeconds = idleTimeoutSeconds_;
        settings.headerTimeoutSeconds = 0.5;
        settings.maxHeaderBytes = 1024;
        settings.maxTargetBytes = 256;
        return settings;
    }
    // The first call starts the server with the settings of that moment; later calls only return
    // the port. A test that wants another idleTimeoutSeconds_ must therefore set it before it
    // first calls Port().
    std::uint16_t Port() {
        if (!server_) server_ = std::make_unique<ServerUnderTest>(Settings());
        return server_->Port();
    }
    // With no line break in the answer, find gives npos and the whole answer comes back, so an
    // empty answer yields an empty status line.
    static std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

    // Declared before server_ so that it is destroyed after it: the server is gone before the
    // folder object that holds its database path.
    TempFolder folder_;
    std::unique_ptr<ServerUnderTest> server_;
    double idleTimeoutSeconds_ = 0.3;
};

TEST_F(HttpLimits, oversized_requests_are_refused_with_the_status_that_names_the_cap) {
    struct Case {
        std::string request;
        const char* statusLine;
    };
    // Each request is built to trip one rule. 300 letters make a 301-byte target, over the 256 cap
    // but well under the 1024 header bytes; 2000 letters pass both caps and must still answer 414,
    // not 431. The long X-Big field has a short target, so only the header cap applies. A POST
    // with an empty body fails on its method, a GET with five body bytes on its body.
    const Case cases[] = {
        {"GET /" + std::string(300, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 414 URI Too Long"},
        {"GET /" + std::string(2000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 414 URI Too Long"},
        {"GET /health HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(2000, 'b') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 413 Payload Too Large"},
        {"NONSENSE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        const auto started = Clock::now();
        const std::string answer = SendRaw(Port(), c.request, 3);
        EXPECT_EQ(StatusLine(answer), c.statusLine) << c.request.substr(0, 40);
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(2)) << "the connection should close after a refusal";
    }
}

TEST_F(HttpLimits, a_connection_that_sends_nothing_is_closed_after_the_idle_time_out) {
    const auto started = Clock::now();
    // Nothing is sent, so the idle time-out of 0.3 s applies, and the server closes without
    // writing even an error answer.
    EXPECT_EQ(SendRaw(Port(), "", 5), "");
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
}

TEST_F(HttpLimits, a_request_still_incomplete_at_the_header_time_out_is_cut_off_unanswered) {
    // A long idle time-out: on a busy machine the first bytes may come late, and only the
    // header time-out is under test here.
    idleTimeoutSeconds_ = 2.0;
    const auto started = Clock::now();
    EXPECT_EQ(SendRaw(Port(), "GET /hea", 5), "");
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
    // server_ can be used directly here because the Port() call above has already created it.
    EXPECT_TRUE(server_->WaitForLogLine("header time-out", std::chrono::seconds(2)));
}

TEST_F(HttpLimits, pipelined_requests_on_one_connection_are_answered_in_order) {
    const std::string answer = SendRaw(Port(),
                                       "GET /health HTTP/1.1\r\nHost: x\r\n\r\n"
                                       "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n"
                                       "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                                       3);
    const auto first = answer.find("200 OK");
    const auto second = answer.find("404 Not Found");
    // Searching from the end finds the last 200. Were one of the two 200 answers lost, first and
    // third would be the same position and the two comparisons below could not both hold; a lost
    // 404 gives npos, which is not less than third.
    const auto third = answer.rfind("200 OK");
    ASSERT_NE(first, std::string::npos) << answer;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_F(HttpLimits, head_answers_the_length_of_the_body_without_the_body) {
    const std::string answer = SendRaw(Port(), "HEAD /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 3);
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
    // The 3 is the length of the body that a GET of the same path would carry.
    EXPECT_NE(answer.find("Content-Length: 3\r\n"), std::string::npos) << answer;
    // The answer must end at the blank line that closes the header, which shows that no body bytes
    // follow.
    EXPECT_EQ(answer.substr(answer.size() - 4), "\r\n\r\n");
}

}  // namespace
}  // namespace lb::test
