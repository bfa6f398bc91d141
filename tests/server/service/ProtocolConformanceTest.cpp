// The wire format through a plain HTTP client, against every store.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "tests/server/support/HttpTestClient.h"
#include "tests/server/support/ServerUnderTest.h"
#include "tests/server/support/StoreUnderTest.h"

namespace lb::test {
namespace {

// Runs each test once per store kind, with a new store and server every time. Tests that need
// other settings call Start again, which swaps the server and keeps the store with its data.
class ProtocolConformance : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies may use store_ and
        // server_ without checking them.
        if (!StoreUnderTest::Available(GetParam())) GTEST_SKIP() << "redis-server is not installed";
        store_ = std::make_unique<StoreUnderTest>(GetParam());
        Start(TestSettings(store_->Address()));
    }
    void Start(ServerSettings settings) {
        // The old server is destroyed before the new one is built. A plain assignment would build
        // the new one first and have both running on the same store for a moment.
        server_.reset();
        server_ = std::make_unique<ServerUnderTest>(std::move(settings));
    }
    HttpAnswer Write(const std::string& rest) { return Get(server_->Port(), WritePath(rest)); }
    HttpAnswer Read(const std::string& rest) { return Get(server_->Port(), ReadPath(rest)); }
    // name|score of every line of the pipe form, in order
    std::vector<std::string> NamesAndScores(const std::string& pipe) {
        std::vector<std::string> out;
        std::stringstream lines(pipe);
        for (std::string line; std::getline(lines, line);) {
            // Finds the second bar by searching from just after the first: "Ann|75|0||..." is cut
            // to "Ann|75". With fewer than two bars the search ends in npos and the whole line is
            // kept.
            const auto second = line.find('|', line.find('|') + 1);
            out.push_back(line.substr(0, second));
        }
        return out;
    }

    // Declared before server_ and so destroyed after it: the server goes down while its store
    // still exists.
    std::unique_ptr<StoreUnderTest> store_;
    std::unique_ptr<ServerUnderTest> server_;
};

TEST_P(ProtocolConformance, the_upload_the_game_sends_answers_the_board_in_pipe_form) {
    const HttpAnswer answer = Write("add-pipe/Ann+Lee/75");
    ASSERT_EQ(answer.status, 200u);
    // The fields are name, score, seconds, text, UTC date and place. Seconds default to 0, the
    // text to nothing, and places count from 0.
    EXPECT_TRUE(std::regex_match(answer.body, std::regex(R"(Ann Lee\|75\|0\|\|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\|0\n)")))
        << answer.body;
    EXPECT_EQ(Read("pipe").body, answer.body);
}

TEST_P(ProtocolConformance, the_pipe_form_lists_the_highest_score_first_and_ties_by_earlier_submission) {
    // Ann and Cy tie at 120, and Ann was sent first, so she must be listed above Cy.
    for (const char* add : {"add/Ann/120", "add/Bob/340", "add/Cy/120", "add/Di/5"}) {
        ASSERT_EQ(Write(add).body, "OK\n");
    }
    HttpAnswer board = Read("pipe");
    EXPECT_EQ(board.fields["content-type"], "text/plain; charset=utf-8");
    EXPECT_EQ(NamesAndScores(board.body), (std::vector<std::string>{"Bob|340", "Ann|120", "Cy|120", "Di|5"}));
    EXPECT_EQ(board.body.back(), '\n');
}

TEST_P(ProtocolConformance, a_name_already_on_the_board_keeps_the_higher_of_its_scores) {
    Write("add/Ann/50/7/first");
    // A lower score leaves the entry as it was, seconds and text included: 7 and "first" stay, not
    // 9 and "lower".
    Write("add/Ann/40/9/lower");
    EXPECT_EQ(NamesAndScores(Read("pipe").body), std::vector<std::string>{"Ann|50"});
    EXPECT_NE(Read("pipe").body.find("|7|first|"), std::string::npos);
    // A higher score replaces the whole entry, so the seconds drop from 7 to 3 along with it;
    // seconds are not kept at their own maximum.
    Write("add/Ann/60/3/higher");
    const std::string board = Read("pipe").body;
    EXPECT_EQ(NamesAndScores(board), std::vector<std::string>{"Ann|60"});
    EXPECT_NE(board.find("|3|higher|"), std::string::npos);
}

TEST_P(ProtocolConformance, names_escaped_by_the_game_are_stored_decoded) {
    // Hex digits are accepted in lower case, and an escaped plus (%2b) stays a plus, whereas a
    // bare plus means a space. The scores 3, 2, 1 only fix the order of the lines.
    Write("add/Zo%c3%ab/3");
    Write("add/a%2bb%40c/2");
    Write("add/%2a(x)~/1");
    EXPECT_EQ(NamesAndScores(Read("pipe").body),
              (std::vector<std::string>{"Zo\xc3\xab|3", "a+b@c|2", "*(x)~|1"}));
    EXPECT_EQ(Read("pipe-get/Zo%c3%ab").status, 200u);
}

TEST_P(ProtocolConformance, refused_requests_answer_a_one_line_reason_and_store_nothing) {
    struct Case {
        std::string target;
        unsigned status;
        const char* reasonFragment;
    };
    // One byte past the limit of 64.
    const std::string longName(65, 'n');
    // 2147483648 is 2^31, one more than a signed 32-bit score can hold, and "12abc" shows that a
    // number must fill its whole segment. A write under the public code gets the same "unknown
    // board" as a code that matches nothing, so the answer does not reveal that the code exists.
    const Case cases[] = {
        {WritePath("add//5"), 400, "name is empty"},
        {WritePath("add/" + longName + "/5"), 400, "longer than 64 bytes"},
        {WritePath("add/a%7cb/5"), 400, "vertical bar"},
        {WritePath("add/a%0ab/5"), 400, "line break"},
        {WritePath("add/a%01b/5"), 400, "control character"},
        {WritePath("add/%ff/5"), 400, "UTF-8"},
        {WritePath("add/Ann/2147483648"), 400, "32-bit"},
        {WritePath("add/Ann/12abc"), 400, "32-bit"},
        {WritePath("add/Ann/5/x"), 400, "seconds"},
        {WritePath("add/Ann/5/0/a%7cb"), 400, "text holds a vertical bar"},
        {"/lb/" + std::string(44, 'x') + "/add/Ann/5", 404, "unknown board"},
        {"/lb/" + kPublicCode + "/add/Ann/5", 404, "unknown board"},
        {"/lb/" + std::string(24, 'f') + "/pipe", 404, "unknown board"},
        {ReadPath("pipe/ten"), 400, "whole numbers"},
        {"/lb/", 404, "no such path"},
        {"/elsewhere", 404, "no such path"},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = Get(server_->Port(), c.target);
        EXPECT_EQ(answer.status, c.status) << c.target;
        EXPECT_NE(answer.body.find(c.reasonFragment), std::string::npos) << c.target << " -> " << answer.body;
        // The first line break is also the last byte, so the reason is exactly one line.
        EXPECT_EQ(answer.body.find('\n'), answer.body.size() - 1) << c.target;
    }
    // None of the refused writes left an entry behind.
    EXPECT_EQ(Read("pipe").body, "");
}

TEST_P(ProtocolConformance, codes_appear_in_no_answer_and_no_log_line) {
    Write("add/Ann/5");
    Write("add/a%7cb/5");
    // The public code used for a write is refused, which puts a request with a real code in its
    // path through the refusal log.
    Get(server_->Port(), "/lb/" + kPublicCode + "/add/Ann/5");
    Get(server_->Port(), "/lb/" + std::string(24, 'f') + "/json");
    std::vector<std::string> seen = server_->LogLines();
    // A read under the private code is answered like any other, and its body must not repeat that
    // code either.
    seen.push_back(Get(server_->Port(), "/lb/" + kPrivateCode + "/json").body);
    for (const char* rest : {"pipe", "json", "xml", "quote", "pipe-get/Ann"}) seen.push_back(Read(rest).body);
    // The three refused requests above should have been logged. Without this check an empty log
    // would pass the loop below with nothing examined.
    ASSERT_GE(server_->LogLines().size(), 3u);
    for (const std::string& text : seen) {
        EXPECT_EQ(text.find(kPrivateCode), std::string::npos) << text;
        EXPECT_EQ(text.find(kPublicCode), std::string::npos) << text;
    }
}

TEST_P(ProtocolConformance, every_refused_request_is_logged_once_with_status_and_address) {
    Write("add/a%7cb/5");
    const auto lines = server_->LogLines();
    // ASSERT rather than EXPECT, because the next line indexes the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "swerve-lb: refused 400 from 127.0.0.1: name holds a vertical bar");
}

TEST_P(ProtocolConformance, delete_removes_one_name_and_clear_empties_the_board) {
    Write("add/Ann/1");
    Write("add/Bob/2");
    EXPECT_EQ(Write("delete/Ann").body, "OK\n");
    EXPECT_EQ(Write("delete/Ann").body, "OK\n");  // already gone: still done
    EXPECT_EQ(NamesAndScores(Read("pipe").body), std::vector<std::string>{"Bob|2"});
    EXPECT_EQ(Write("clear").body, "OK\n");
    EXPECT_EQ(Read("pipe").body, "");
    // A cleared board takes new entries again, even under a name it held before.
    Write("add/Ann/1");
    EXPECT_EQ(NamesAndScores(Read("pipe").body), std::vector<std::string>{"Ann|1"});
}

TEST_P(ProtocolConformance, sort_suffixes_pages_and_counts_select_the_entries_answered) {
    // Scores and seconds run in opposite directions, so sorting by the wrong field gives a
    // different order. Without a suffix the larger value comes first for both: "pipe-seconds"
    // starts with A at 30 seconds, and "-asc" turns that round.
    Write("add/A/10/30");
    Write("add/B/30/10");
    Write("add/C/20/20");
    struct Case {
        const char* rest;
        std::vector<std::string> expected;
    };
    // One number is a count; two are a start, from 0, and a count. So "pipe/1/1" skips B and gives
    // only C, while "pipe/2/0" gives everything from the third entry on, since a count of 0 means
    // no limit. A start past the end is an empty page with status 200, not an error.
    const Case cases[] = {
        {"pipe", {"B|30", "C|20", "A|10"}},
        {"pipe-asc", {"A|10", "C|20", "B|30"}},
        {"pipe-seconds", {"A|10", "C|20", "B|30"}},
        {"pipe-seconds-asc", {"B|30", "C|20", "A|10"}},
        {"pipe-date-asc", {"A|10", "B|30", "C|20"}},  // same second: earlier submission first
        {"pipe/2", {"B|30", "C|20"}},
        {"pipe/0", {"B|30", "C|20", "A|10"}},
        {"pipe/1/1", {"C|20"}},
        {"pipe/2/0", {"A|10"}},
        {"pipe/5/5", {}},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = Read(c.rest);
        EXPECT_EQ(answer.status, 200u) << c.rest;
        EXPECT_EQ(NamesAndScores(answer.body), c.expected) << c.rest;
    }
    // The last field is the place on the whole board, not on the page: C is alone on this page but
    // still carries 1.
    EXPECT_EQ(Read("pipe/1/1").body.substr(Read("pipe/1/1").body.rfind('|')), "|1\n");  // place kept
}

TEST_P(ProtocolConformance, json_xml_quote_and_single_entry_forms_carry_the_same_entry) {
    Write("add/Ann+%22A%22/120/33/hi");
    const auto json = nlohmann::json::parse(Read("json").body);
    const auto& entry = json["board"]["leaderboard"]["entry"];  // one entry: an object
    EXPECT_EQ(entry["name"], "Ann \"A\"");
    EXPECT_EQ(entry["score"], "120");
    EXPECT_EQ(entry["seconds"], "33");
    EXPECT_EQ(entry["text"], "hi");
    EXPECT_NE(Read("xml").body.find("<name>Ann &quot;A&quot;</name><score>120</score><seconds>33</seconds>"),
              std::string::npos);
    // The quoted form doubles a quote inside a field. Searching backwards from position 0 can
    // match only at the start, so this is a prefix test.
    EXPECT_EQ(Read("quote").body.rfind("\"Ann \"\"A\"\"\",\"120\",\"33\",\"hi\",", 0), 0u);
    const HttpAnswer one = Read("pipe-get/Ann+%22A%22");
    EXPECT_EQ(one.status, 200u);
    // The first 20 characters end with the "20" that opens the year, which checks the field order
    // without depending on the current date.
    EXPECT_EQ(one.body.substr(0, 20), "Ann \"A\"|120|33|hi|20");
}

TEST_P(ProtocolConformance, a_full_board_refuses_new_names_but_lets_listed_names_improve) {
    ServerSettings settings = TestSettings(store_->Address());
    // Start replaces the server from SetUp, since the limit is passed in when a server is built.
    settings.maxEntriesPerBoard = 2;
    Start(settings);
    Write("add/A/1");
    Write("add/B/2");
    const HttpAnswer refused = Write("add/C/3");
    EXPECT_EQ(refused.status, 409u);
    EXPECT_NE(refused.body.find("board is full"), std::string::npos);
    // A is already listed, so its better score needs no new place and passes although the board is
    // full.
    EXPECT_EQ(Write("add/A/5").status, 200u);
    EXPECT_EQ(NamesAndScores(Read("pipe").body), (std::vector<std::string>{"A|5", "B|2"}));
    // Deleting a name frees its place, and C, refused before, now fits.
    Write("delete/B");
    EXPECT_EQ(Write("add/C/3").status, 200u);
}

TEST_P(ProtocolConformance, writes_past_the_per_address_rate_are_refused_and_reads_go_on) {
    ServerSettings settings = TestSettings(store_->Address());
    // A burst of 3 lets the loop through at once. At 0.5 writes per second the next one is earned
    // only after about two seconds, so the fourth write is refused as long as the test runs faster
    // than that.
    settings.writesPerSecondPerAddress = 0.5;
    settings.writeBurstPerAddress = 3;
    Start(settings);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Write("add/A/" + std::to_string(i)).status, 200u);
    HttpAnswer refused = Write("add/A/9");
    EXPECT_EQ(refused.status, 429u);
    EXPECT_EQ(refused.fields["retry-after"], "1");
    EXPECT_EQ(Read("pipe").status, 200u);
    // The loop sent 0, 1 and 2, so the best is 2; the refused 9 was not stored.
    EXPECT_EQ(NamesAndScores(Read("pipe").body), std::vector<std::string>{"A|2"});
}

TEST_P(ProtocolConformance, concurrent_writers_all_get_acknowledged_and_all_land) {
    constexpr int kWriters = 8, kWritesEach = 40;
    std::vector<std::thread> writers;
    std::atomic<int> acknowledged{0};
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value, because the loop changes w while the threads
        // run. Each thread has its own connection, and the shared counter is atomic.
        writers.emplace_back([&, w] {
            HttpConnection connection(server_->Port());
            for (int i = 0; i < kWritesEach; ++i) {
                const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
                if (connection.Get(WritePath("add/" + name + "/" + std::to_string(i))).body == "OK\n") ++acknowledged;
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(acknowledged, kWriters * kWritesEach);
    // Every name is unique, such as "w3-17", so no writes merge and 8 * 40 = 320 lines must be
    // there.
    EXPECT_EQ(NamesAndScores(Read("pipe").body).size(), static_cast<std::size_t>(kWriters * kWritesEach));
}

TEST_P(ProtocolConformance, a_restarted_server_serves_the_same_board) {
    Write("add/Ann/120");
    Write("add/Bob/340");
    const std::string before = Read("pipe").body;
    // Only the server is replaced. Its successor has to load the board from the store, and the
    // text must match byte for byte, dates and places included.
    Start(TestSettings(store_->Address()));
    EXPECT_EQ(Read("pipe").body, before);
    Write("add/Cy/200");  // ties and order still follow submission after a restart
    EXPECT_EQ(NamesAndScores(Read("pipe").body), (std::vector<std::string>{"Bob|340", "Cy|200", "Ann|120"}));
}

TEST_P(ProtocolConformance, the_health_page_answers_ok) {
    const HttpAnswer answer = Get(server_->Port(), "/health");
    EXPECT_EQ(answer.status, 200u);
    EXPECT_EQ(answer.body, "OK\n");
}

// The generator puts the store's name into each test's name, so a failure shows which store it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Stores, ProtocolConformance, ::testing::ValuesIn(kAllStores),
                         [](const auto& info) { return StoreKindName(info.param); });

TEST(SharedRedisStore, servers_sharing_one_redis_serve_each_others_writes) {
    if (!StoreUnderTest::Available(StoreKind::Redis)) GTEST_SKIP() << "redis-server is not installed";
    StoreUnderTest redis(StoreKind::Redis);
    ServerUnderTest first(TestSettings(redis.Address()));
    ServerUnderTest second(TestSettings(redis.Address()));
    EXPECT_EQ(Get(second.Port(), ReadPath("pipe")).body, "");  // second now knows the empty board
    EXPECT_EQ(Get(first.Port(), WritePath("add/Ann/120")).status, 200u);

    // The second server trusts the version it read for a few milliseconds at most.
    std::string seen;
    // Polls every 2 ms instead of sleeping for a fixed time. The two seconds are a generous
    // ceiling for slow machines; if the write never shows up, seen stays empty and the check below
    // fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (seen.empty() && std::chrono::steady_clock::now() < deadline) {
        seen = Get(second.Port(), ReadPath("pipe")).body;
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(seen.substr(0, 8), "Ann|120|");
    const std::string fromSecond = Get(second.Port(), WritePath("add-pipe/Bob/340")).body;
    EXPECT_EQ(fromSecond.substr(0, 8), "Bob|340|");  // its own write shows in its answer at once
    // Bob's 340 beats Ann's 120, so her line comes second, after a line break. The answer to a
    // write thus includes what the other server wrote.
    EXPECT_NE(fromSecond.find("\nAnn|120|"), std::string::npos);
}

TEST(SharedRedisStore, with_redis_gone_writes_and_reads_answer_503_instead_of_ok) {
    if (!StoreUnderTest::Available(StoreKind::Redis)) GTEST_SKIP() << "redis-server is not installed";
    // Held by pointer so that the test can shut Redis down while the server keeps running. The
    // address is copied out first, as it is still needed afterwards.
    auto redis = std::make_unique<RedisTestServer>();
    const std::string address = redis->Address();
    ServerUnderTest server(TestSettings(address));
    ASSERT_EQ(Get(server.Port(), WritePath("add/Ann/1")).status, 200u);
    redis.reset();

    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the version recheck
    const HttpAnswer write = Get(server.Port(), WritePath("add/Bob/2"));
    // An "OK" would promise a write that no store has confirmed. The read fails as well, rather
    // than answering from a board the server can no longer check.
    EXPECT_EQ(write.status, 503u);
    EXPECT_NE(write.body.find("not confirmed"), std::string::npos);
    EXPECT_EQ(Get(server.Port(), ReadPath("pipe")).status, 503u);
    EXPECT_TRUE(server.LogContains("refused 503"));
}

}  // namespace
}  // namespace lb::test
