// The HTTP client inside the frame loop: routines that wait on requests.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Http.h"
#include "tests/engine/platform/HttpTestServer.h"

namespace engine {
namespace {

class Fetcher : public Component {
public:
    std::string url;
    bool resumed = false;
    std::string body;
    std::weak_ptr<HttpRequest> inFlight;

    void Fetch() { StartRoutine(CRFetch(url)); }

private:
    Routine CRFetch(std::string address) {
        std::shared_ptr<HttpRequest> request = HttpClient::Of(Engine::Current())->Get(address);
        inFlight = request;
        co_await WaitUntilDone(*request);
        resumed = true;
        body = request->Body();
    }
};

class HttpInTheFrameLoop : public ::testing::Test {
protected:
    HttpInTheFrameLoop() {
        server.Routes().Get("/ok", [](const httplib::Request&, httplib::Response& r) { r.set_content("fine", "text/plain"); });
        server.Routes().Get("/hang", server.NeverAnswer());
        server.Start();
        client = &engine.AddSubsystem(std::make_unique<HttpClient>());
        fetcher = &SceneObject::Create("Fetcher").AddComponent<Fetcher>();
    }
    // One frame, then a short real pause so the server's threads get a turn.
    void RunFrame() {
        driver.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    testing::HttpTestServer server;
    Engine engine;
    HeadlessDriver driver{engine};
    HttpClient* client = nullptr;
    Fetcher* fetcher = nullptr;
};

TEST_F(HttpInTheFrameLoop, ARoutineResumesInTheFrameWhosePollCompletedItsRequest) {
    fetcher->url = server.Url("/ok");
    fetcher->Fetch();
    std::shared_ptr<HttpRequest> request = fetcher->inFlight.lock();
    ASSERT_TRUE(request);
    for (int frame = 0; frame < 5000 && !fetcher->resumed; ++frame) {
        RunFrame();
        // Never a frame that ends with the request done and its routine still waiting.
        ASSERT_EQ(request->IsDone(), fetcher->resumed) << "frame " << frame;
    }
    EXPECT_TRUE(fetcher->resumed);
    EXPECT_EQ(fetcher->body, "fine");
}

TEST_F(HttpInTheFrameLoop, StoppingTheRoutineDropsItsRequestFromTheClient) {
    fetcher->url = server.Url("/hang");
    fetcher->Fetch();
    while (!server.WaitForRequests(1, std::chrono::milliseconds(1))) RunFrame();
    EXPECT_EQ(client->InFlightCount(), 1u);
    fetcher->Owner().SetActive(false);  // ends the routine, and with it the request
    EXPECT_TRUE(fetcher->inFlight.expired());
    EXPECT_EQ(client->InFlightCount(), 0u);
    RunFrame();
    EXPECT_FALSE(fetcher->resumed);
}

}  // namespace
}  // namespace engine
