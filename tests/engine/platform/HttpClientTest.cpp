#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/CurlLibrary.h"
#include "engine/platform/Http.h"
#include "tests/engine/platform/HttpTestServer.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HttpTestServer;

// Polls like the frame loop does (with a short real pause between frames) until the request is
// done; returns the real time it took.
std::chrono::milliseconds PollUntilDone(HttpClient& client, const HttpRequest& request,
                                        std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto start = Clock::now();
    while (!request.IsDone() && Clock::now() - start < limit) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

void Reply(httplib::Server& server, const std::string& path, int status, std::string body) {
    server.Get(path, [status, body](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, "text/plain");
    });
}

TEST(HttpClient, AGetDeliversTheStatusAndTheWholeBody) {
    HttpTestServer server;
    const std::string big(200 * 1024, 'x');  // arrives in many pieces
    Reply(server.Routes(), "/small", 200, "A|5\nB|9\n");
    Reply(server.Routes(), "/big", 200, big);
    server.Start();
    HttpClient client;

    auto small = client.Get(server.Url("/small"));
    auto large = client.Get(server.Url("/big"));
    EXPECT_FALSE(small->IsDone());
    EXPECT_EQ(client.InFlightCount(), 2u);
    PollUntilDone(client, *small);
    PollUntilDone(client, *large);

    ASSERT_TRUE(small->IsDone());
    EXPECT_FALSE(small->HasFailed());
    EXPECT_EQ(small->StatusCode(), 200);
    EXPECT_EQ(small->Error(), "");
    EXPECT_EQ(small->Body(), "A|5\nB|9\n");
    ASSERT_TRUE(large->IsDone());
    EXPECT_EQ(large->Body(), big);
    EXPECT_EQ(client.InFlightCount(), 0u);
}

bool CurlIsLoaded() {
    void* library = dlopen(CurlLibrary::kFileName, RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) dlclose(library);  // drops only the reference NOLOAD took
    return library != nullptr;
}

TEST(HttpClient, RequestsMadeBeforeCurlIsLoadedWaitForItAndThenComplete) {
    // ctest runs each test in a process of its own; a run of the whole binary may have loaded
    // libcurl in an earlier test.
    if (CurlLibrary::Get() != nullptr) GTEST_SKIP() << "libcurl was loaded by an earlier test in this process";
    HttpTestServer server;
    Reply(server.Routes(), "/first", 200, "one");
    Reply(server.Routes(), "/second", 200, "two");
    server.Start();
    HttpClient client;
    EXPECT_FALSE(CurlIsLoaded()) << "a client that has sent nothing loads nothing";

    auto first = client.Get(server.Url("/first"));
    auto dropped = client.Get(server.Url("/second"));
    auto second = client.Get(server.Url("/second"));
    EXPECT_EQ(client.InFlightCount(), 3u);
    dropped.reset();  // while waiting: off the client at once
    EXPECT_EQ(client.InFlightCount(), 2u);
    PollUntilDone(client, *first);
    PollUntilDone(client, *second);

    EXPECT_TRUE(CurlIsLoaded());
    EXPECT_FALSE(first->HasFailed()) << first->Error();
    EXPECT_EQ(first->Body(), "one");
    EXPECT_FALSE(second->HasFailed()) << second->Error();
    EXPECT_EQ(second->Body(), "two");
    EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST(HttpClient, AnErrorStatusIsAFailureNamedByItsStatusButNotATransportFailure) {
    HttpTestServer server;
    Reply(server.Routes(), "/teapot", 418, "short and stout");
    Reply(server.Routes(), "/broken", 500, "oops");
    Reply(server.Routes(), "/fine", 399, "");
    server.Start();
    HttpClient client;

    struct Case {
        const char* path;
        long status;
        bool failed;
        const char* error;
    };
    for (const Case& c : {Case{"/missing", 404, true, "HTTP 404"}, Case{"/teapot", 418, true, "HTTP 418"},
                          Case{"/broken", 500, true, "HTTP 500"}, Case{"/fine", 399, false, ""}}) {
        SCOPED_TRACE(c.path);
        auto request = client.Get(server.Url(c.path));
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->HasTransportFailure());
        EXPECT_EQ(request->HasFailed(), c.failed);
        EXPECT_EQ(request->StatusCode(), c.status);
        EXPECT_EQ(request->Error(), c.error);
    }
}

TEST(HttpClient, ARefusedConnectionIsATransportFailureWithCurlsText) {
    HttpClient client;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(testing::RefusingLocalPort()) + "/pipe");
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->HasTransportFailure());
    EXPECT_TRUE(request->HasFailed());
    EXPECT_EQ(request->StatusCode(), 0);
    EXPECT_NE(request->Error().find("onnect"), std::string::npos) << request->Error();
}

TEST(HttpClient, AServerThatNeverAnswersFailsByTheTotalTimeOut) {
    HttpTestServer server;
    server.Routes().Get("/hang", server.NeverAnswer());
    server.Start();
    HttpClient client(HttpSettings{.connectTimeoutMilliseconds = 1000, .totalTimeoutMilliseconds = 300});

    auto request = client.Get(server.Url("/hang"));
    const auto took = PollUntilDone(client, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->HasTransportFailure());
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    EXPECT_GE(took.count(), 250);
    EXPECT_LT(took.count(), 1500);
}

TEST(HttpClient, ABodyOverTheCapFailsWhetherItsLengthIsDeclaredOrNot) {
    constexpr std::size_t cap = 4096;
    HttpTestServer server;
    Reply(server.Routes(), "/at-cap", 200, std::string(cap, 'a'));
    Reply(server.Routes(), "/declared", 200, std::string(cap + 1, 'b'));
    server.Routes().Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 3 * cap) {
                sink.done();
            } else {
                const std::string piece(1000, 'c');
                sink.write(piece.data(), piece.size());
            }
            return true;
        });
    });
    server.Start();
    HttpClient client(HttpSettings{.maxBodyBytes = cap});

    auto atCap = client.Get(server.Url("/at-cap"));
    PollUntilDone(client, *atCap);
    EXPECT_FALSE(atCap->HasFailed()) << atCap->Error();
    EXPECT_EQ(atCap->Body().size(), cap);

    for (const char* path : {"/declared", "/chunked"}) {
        SCOPED_TRACE(path);
        auto request = client.Get(server.Url(path));
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_TRUE(request->HasTransportFailure());
        EXPECT_NE(request->Error().find("over the cap of 4096 bytes"), std::string::npos) << request->Error();
        EXPECT_EQ(request->Body(), "");  // never a truncated body that looks complete
    }
}

TEST(HttpClient, RedirectsAreFollowedUpToTheLimitAndOnlyToHttp) {
    HttpTestServer server;
    Reply(server.Routes(), "/target", 200, "here");
    server.Routes().Get("/hop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/target"); });
    server.Routes().Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    server.Routes().Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
        r.set_redirect("file:///etc/passwd");
    });
    server.Start();
    HttpClient client(HttpSettings{.maxRedirects = 2});

    auto hop = client.Get(server.Url("/hop"));
    PollUntilDone(client, *hop);
    EXPECT_FALSE(hop->HasFailed()) << hop->Error();
    EXPECT_EQ(hop->Body(), "here");

    for (const std::string& url : {server.Url("/loop"), server.Url("/to-file"), std::string("file:///etc/passwd")}) {
        SCOPED_TRACE(url);
        auto request = client.Get(url);
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_TRUE(request->HasTransportFailure());
        EXPECT_EQ(request->Body(), "");
    }
}

TEST(HttpClient, ADroppedRequestLeavesTheClientAtOnceAndOthersCarryOn) {
    HttpTestServer server;
    server.Routes().Get("/hang", server.NeverAnswer());
    Reply(server.Routes(), "/ok", 200, "fine");
    server.Start();
    HttpClient client;

    auto dropped = client.Get(server.Url("/hang"));
    auto kept = client.Get(server.Url("/ok"));
    while (!server.WaitForRequests(2, std::chrono::milliseconds(1))) client.Poll();
    dropped.reset();
    // The quick one may already have been answered and collected by the polls above.
    EXPECT_EQ(client.InFlightCount(), kept->IsDone() ? 0u : 1u);
    PollUntilDone(client, *kept);
    EXPECT_EQ(kept->Body(), "fine");
    EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST(HttpClient, AClientThatShutsDownFailsTheRequestsItStillCarries) {
    HttpTestServer server;
    server.Routes().Get("/hang", server.NeverAnswer());
    server.Start();
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient client;
        request = client.Get(server.Url("/hang"));
        client.Poll();
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->HasTransportFailure());
    EXPECT_EQ(request->Error(), "http: client shut down");
}

TEST(HttpClient, LogLinesNameTheRequestByLabelOrHostNeverByPath) {
    HttpTestServer server;
    server.Start();
    HttpClient client;
    LogCapture capture;

    auto unlabelled = client.Get(server.Url("/lb/SECRETCODE/add-pipe/Ann/5?key=SECRETQUERY"));
    auto labelled = client.Get(server.Url("/lb/SECRETCODE/pipe"), "leaderboard download");
    PollUntilDone(client, *unlabelled);
    PollUntilDone(client, *labelled);

    EXPECT_TRUE(capture.Contains("http: GET " + server.Origin() + " failed: HTTP 404"));
    EXPECT_TRUE(capture.Contains("http: GET leaderboard download failed: HTTP 404"));
    EXPECT_FALSE(capture.Contains("SECRET"));
}

TEST(HttpClient, ARequestThatFailedBeforeSendingIsDoneAtOnce) {
    auto request = HttpRequest::Failed("leaderboard: not configured", "leaderboard download");
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->HasTransportFailure());
    EXPECT_EQ(request->Error(), "leaderboard: not configured");
}

}  // namespace
}  // namespace engine
