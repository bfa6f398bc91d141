// What public clients of the wire format send and the answers they parse, as a table run on every
// store: each case starts from an empty board, sends its set-up writes, then checks one answer's
// status, body, shape and order.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "tests/server/support/HttpTestClient.h"
#include "tests/server/support/ServerUnderTest.h"
#include "tests/server/support/StoreUnderTest.h"

namespace lb::test {
namespace {

// Paths are built by hand from the code and the rest: W goes through the private code, which may
// write and read, R through the public one, which may only read.
std::string W(const std::string& rest) { return "/lb/" + kPrivateCode + "/" + rest; }
std::string R(const std::string& rest) { return "/lb/" + kPublicCode + "/" + rest; }
// A read under the private code, as public clients send it.
std::string RP(const std::string& rest) { return W(rest); }

// The first field of every pipe line, in order.
std::vector<std::string> PipeNames(const std::string& pipe) {
    std::vector<std::string> names;
    std::stringstream lines(pipe);
    for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find('|')));
    return names;
}

// One row of the table. The set-up targets and the checked target are complete paths, so a row can
// choose the private or the public code for each request.
struct Case {
    // Added to every failure message of the row, since all rows run inside one test.
    const char* what;
    std::vector<std::string> before;  // targets answered 200 first, in order
    std::string target;
    unsigned status;
    std::function<void(const HttpAnswer&)> check;  // body, shape and order; may be empty
};

// A missing header comes back as an empty string, so the caller's comparison fails with a readable
// message instead of an exception ending the whole table.
std::string FieldOf(const HttpAnswer& answer, const std::string& name) {
    const auto found = answer.fields.find(name);
    return found == answer.fields.end() ? "" : found->second;
}

// This helper and those below return a check to be stored in a Case. They capture their arguments
// by value because the check runs long after the helper has returned.
auto BodyIs(std::string body) {
    return [body](const HttpAnswer& answer) { EXPECT_EQ(answer.body, body); };
}
auto PipeOrderIs(std::vector<std::string> names) {
    return [names](const HttpAnswer& answer) { EXPECT_EQ(PipeNames(answer.body), names) << answer.body; };
}
auto BodyHas(std::string fragment) {
    return [fragment](const HttpAnswer& answer) {
        EXPECT_NE(answer.body.find(fragment), std::string::npos) << answer.body;
    };
}

constexpr const char* kRootKey = "racer";  // the table's board is set up with its own key

// The JSON form's "leaderboard" object under the board's key.
nlohmann::ordered_json Leaderboard(const HttpAnswer& answer) {
    // The ordered type keeps the fields as they were sent; the plain json type would sort them by
    // name and the order check further down would mean nothing.
    const auto json = nlohmann::ordered_json::parse(answer.body);
    EXPECT_EQ(json.size(), 1u) << answer.body;
    // Throws if the board does not answer under its own key, which ends the test with an error.
    return json.at(kRootKey).at("leaderboard");
}
// Checks the shape of the JSON form as well as its names: string values, five fields in a fixed
// order, and an entry that is an object for one name and an array for several.
auto JsonEntriesAre(std::vector<std::string> names) {
    return [names](const HttpAnswer& answer) {
        EXPECT_EQ(answer.fields.at("content-type"), "application/json");
        const nlohmann::ordered_json board = Leaderboard(answer);
        // An empty board has null here, and this stops the check before "entry" is looked up in
        // it.
        ASSERT_TRUE(board.is_object()) << answer.body;
        const nlohmann::ordered_json& entry = board.at("entry");
        // One entry is an object of its own, several an array.
        ASSERT_EQ(entry.is_object(), names.size() == 1) << answer.body;
        std::vector<std::string> seen;
        // A lone entry is wrapped in an array so that one loop handles both shapes. Looping over
        // the object itself would visit its five field values instead of one entry.
        for (const auto& e : entry.is_object() ? nlohmann::ordered_json::array({entry}) : entry) {
            std::vector<std::string> keys;
            for (const auto& [key, value] : e.items()) {
                // Numbers travel as strings too: a score of 5 is sent as "5".
                EXPECT_TRUE(value.is_string()) << key << " in " << answer.body;
                keys.push_back(key);
            }
            EXPECT_EQ(keys, (std::vector<std::string>{"name", "score", "seconds", "text", "date"})) << answer.body;
            seen.push_back(e.at("name"));
        }
        EXPECT_EQ(seen, names) << answer.body;
    };
}
// For an empty board "leaderboard" itself is null; it is not an object with an empty "entry".
auto JsonBoardIsNull() {
    return [](const HttpAnswer& answer) { EXPECT_TRUE(Leaderboard(answer).is_null()) << answer.body; };
}

// Rows do not depend on each other, because the board is cleared before each one; a new row only
// has to list the writes it needs. Where a row checks an order, its scores are chosen so that a
// wrong sort shows. For "pipe-date" the scores 1, 3, 2 would give B, C, A by score, but the
// expected order is C, B, A.
std::vector<Case> Cases() {
    // Just one empty last segment is dropped: "pipe/1/" reads as "pipe/1", while "pipe//" still
    // holds an empty argument and is refused. Outer spaces of a name are trimmed after decoding,
    // so "+Ann++" and "Ann" are one player, and 7 replaces 5. A percent sign without two hex
    // digits after it stands for itself, so "100%" stays as it is while "5%25+off" becomes "5%
    // off". An absent name is a success with an empty body in the pipe and quoted forms, a null
    // board in JSON and an empty element in XML.
    return {
        // One empty last segment means none.
        {"a read ending in a slash", {W("add/Ann/5")}, R("pipe/"), 200, PipeOrderIs({"Ann"})},
        {"a count ending in a slash", {W("add/Ann/5"), W("add/Bob/6")}, R("pipe/1/"), 200, PipeOrderIs({"Bob"})},
        {"an add ending in a slash", {W("add/Ann/5/")}, R("pipe"), 200, PipeOrderIs({"Ann"})},
        {"an add with seconds ending in a slash", {W("add/Ann/5/9/")}, R("pipe"), 200,
         BodyHas("Ann|5|9||")},
        {"a delete ending in a slash", {W("add/Ann/5"), W("delete/Ann/")}, R("pipe"), 200, BodyIs("")},
        {"a clear ending in a slash", {W("add/Ann/5"), W("clear/")}, R("pipe"), 200, BodyIs("")},
        {"two trailing slashes are still an empty argument", {}, R("pipe//"), 400, BodyHas("whole numbers")},
        // Whoever may write may read.
        {"the board under the private code", {W("add/Ann/5"), W("add/Bob/6")}, RP("pipe"), 200,
         PipeOrderIs({"Bob", "Ann"})},
        {"a count under the private code", {W("add/Ann/5"), W("add/Bob/6")}, RP("pipe/1/"), 200,
         PipeOrderIs({"Bob"})},
        {"a sorted page under the private code", {W("add/Ann/5"), W("add/Bob/6")}, RP("pipe-asc/0/1"), 200,
         PipeOrderIs({"Ann"})},
        {"one entry under the private code", {W("add/Ann/5")}, RP("pipe-get/Ann"), 200, BodyHas("Ann|5|0||")},
        {"a read under an unknown code", {}, "/lb/" + std::string(24, 'f') + "/pipe", 404, BodyIs("unknown board\n")},
        {"a write under the public code", {}, R("add/Ann/5"), 404, BodyIs("unknown board\n")},
        // A name not on the board is free: an empty success, in every store.
        {"one absent entry", {W("add/Ann/5")}, R("pipe-get/Bob"), 200, BodyIs("")},
        {"one absent entry under the private code", {}, RP("pipe-get/Bob/"), 200, BodyIs("")},
        {"one entry deleted", {W("add/Ann/5"), W("delete/Ann")}, R("pipe-get/Ann"), 200, BodyIs("")},
        // A slash arrives escaped, as the game's own client sends it; a bar stays refused.
        {"a name with an escaped slash", {W("add/a%2fb/5")}, R("pipe"), 200, PipeOrderIs({"a/b"})},
        {"a name with an escaped slash read alone", {W("add/a%2Fb/5")}, R("pipe-get/a%2fb"), 200,
         BodyHas("a/b|5|")},
        {"a name with an escaped slash deleted", {W("add/a%2fb/5"), W("delete/a%2fb")}, R("pipe"), 200, BodyIs("")},
        {"a text with an escaped slash", {W("add/Ann/5/0/w%2fo")}, R("pipe"), 200, BodyHas("Ann|5|0|w/o|")},
        {"a name with a bar", {}, W("add/a%7cb/5"), 400, BodyIs("name holds a vertical bar\n")},
        {"a bare percent sign", {W("add/100%/5"), W("add/5%25+off/4")}, R("pipe"), 200,
         PipeOrderIs({"100%", "5% off"})},
        {"a bare percent sign before non-hex", {W("add/a%zz/5")}, R("pipe-get/a%zz"), 200, BodyHas("a%zz|5|")},
        // Entries sent within one second: newest first means the last sent first.
        {"newest first within one second", {W("add/A/1"), W("add/B/3"), W("add/C/2")}, R("pipe-date"), 200,
         PipeOrderIs({"C", "B", "A"})},
        {"oldest first within one second", {W("add/A/1"), W("add/B/3"), W("add/C/2")}, R("pipe-date-asc"), 200,
         PipeOrderIs({"A", "B", "C"})},
        {"a raised score is a newer submission", {W("add/A/1"), W("add/B/3"), W("add/A/5")}, R("pipe-date"),
         200, PipeOrderIs({"A", "B"})},
        // Names that could hide or spoof a line; the reason names the fault.
        {"a name with outer spaces is trimmed", {W("add/+Ann++/5"), W("add/Ann/7")}, R("pipe"), 200,
         BodyHas("Ann|7|")},
        {"a trimmed name is one player", {W("add/+Ann++/5"), W("add/Ann/7")}, R("pipe"), 200, PipeOrderIs({"Ann"})},
        {"a trimmed name is found by its padded spelling", {W("add/Ann/5")}, R("pipe-get/Ann+"), 200,
         BodyHas("Ann|5|")},
        {"a name of spaces only", {}, W("add/+++/5"), 400, BodyIs("name is only spaces\n")},
        {"a name with a right-to-left override", {}, W("add/%e2%80%aeAnn/5"), 400, BodyHas("bidirectional")},
        {"a name with an isolate", {}, W("add/Ann%E2%81%A6/5"), 400, BodyHas("bidirectional")},
        {"a name with a zero-width space", {}, W("add/A%e2%80%8bnn/5"), 400, BodyHas("invisible")},
        {"a name with a byte order mark", {}, W("add/%ef%bb%bfAnn/5"), 400, BodyHas("invisible")},
        {"a text keeps its spaces", {W("add/Ann/5/0/+hi+")}, R("pipe"), 200, BodyHas("Ann|5|0| hi |")},
        // Every form has a get of one name and an add answered in it; JSON and XML nest the way
        // clients parse them.
        {"the JSON form of several entries", {W("add/Ann/5"), W("add/Bob/6")}, R("json"), 200,
         JsonEntriesAre({"Bob", "Ann"})},
        {"the JSON form of one entry", {W("add/Ann/5")}, R("json/"), 200, JsonEntriesAre({"Ann"})},
        {"the JSON form of none", {}, R("json"), 200, JsonBoardIsNull()},
        {"the JSON fields as strings in order", {W("add/Ann/120/33/hi")}, R("json"), 200,
         BodyHas(R"({"name":"Ann","score":"120","seconds":"33","text":"hi","date":")")},
        {"the XML form nests under the key", {W("add/Ann/120/33/hi"), W("add/Bob/1")}, R("xml"), 200,
         BodyHas("<racer><leaderboard><entry><name>Ann</name><score>120</score><seconds>33</seconds>"
                 "<text>hi</text><date>")},
        {"the XML form of none", {}, R("xml"), 200, BodyHas("<racer><leaderboard></leaderboard></racer>")},
        {"json-get of one name", {W("add/Ann/5"), W("add/Bob/6")}, R("json-get/Ann"), 200, JsonEntriesAre({"Ann"})},
        {"json-get of an absent name", {W("add/Ann/5")}, RP("json-get/Bob/"), 200, JsonBoardIsNull()},
        {"xml-get of one name", {W("add/Ann/5")}, R("xml-get/Ann"), 200,
         BodyHas("<racer><leaderboard><entry><name>Ann</name><score>5</score>")},
        {"xml-get of an absent name", {}, R("xml-get/Ann"), 200, BodyHas("<racer><leaderboard></leaderboard>")},
        {"quote-get of one name keeps its place", {W("add/Ann/5"), W("add/Bob/6")}, R("quote-get/Ann"), 200,
         [](const HttpAnswer& answer) {
             // A prefix test that stops at the quote opening the date, the one field whose value
             // cannot be known beforehand.
             EXPECT_EQ(answer.body.rfind("\"Ann\",\"5\",\"0\",\"\",\"", 0), 0u) << answer.body;
             // The last five characters are a comma, the quoted place and the line break. Bob's 6
             // is at place 0, so Ann keeps place 1 although she is the only entry answered.
             EXPECT_EQ(answer.body.substr(answer.body.size() - 5), ",\"1\"\n") << answer.body;
         }},
        {"quote-get of an absent name", {}, R("quote-get/Ann"), 200, BodyIs("")},
        {"add-json answers the board in JSON", {W("add/Ann/5")}, W("add-json/Bob/6"), 200,
         JsonEntriesAre({"Bob", "Ann"})},
        {"add-json-asc answers it lowest first", {W("add/Ann/5")}, W("add-json-asc/Bob/6/"), 200,
         JsonEntriesAre({"Ann", "Bob"})},
        {"add-json-seconds answers it by seconds", {W("add/Ann/5/9")}, W("add-json-seconds/Bob/6/3"), 200,
         JsonEntriesAre({"Ann", "Bob"})},
        {"add-xml answers the board in XML", {}, W("add-xml/Ann/5"), 200, BodyHas("<racer><leaderboard><entry><name>Ann")},
        {"add-quote answers the board quoted", {W("add/Bob/6")}, W("add-quote/Ann/5"), 200,
         BodyHas("\"Bob\",\"6\",\"0\",\"\",\"")},
        {"add-pipe-asc answers it lowest first", {W("add/Bob/6")}, W("add-pipe-asc/Ann/5"), 200,
         PipeOrderIs({"Ann", "Bob"})},
        {"add-pipe-date answers it newest first", {W("add/Bob/6")}, W("add-pipe-date/Ann/5"), 200,
         PipeOrderIs({"Ann", "Bob"})},
        {"add-pipe as the game sends it", {W("add/Bob/6")}, W("add-pipe/Ann/5"), 200, PipeOrderIs({"Bob", "Ann"})},
        {"the pipe form as it was", {W("add/Ann/120/33/hi")}, R("pipe"), 200, [](const HttpAnswer& answer) {
             // The whole line has to match, so an added field or a changed date format fails here.
             EXPECT_TRUE(std::regex_match(answer.body, std::regex(R"(Ann\|120\|33\|hi\|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\|0\n)")))
                 << answer.body;
         }},
        {"an add in an unknown form", {}, W("add-csv/Ann/5"), 404, BodyHas("no such path")},
    };
}

// Runs on every store kind, as one server per test with a root key of its own.
class PublicClientConformance : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // Skipping here also skips the test body, so store_ and server_ are set whenever a body
        // runs.
        if (!StoreUnderTest::Available(GetParam())) GTEST_SKIP() << "redis-server is not installed";
        store_ = std::make_unique<StoreUnderTest>(GetParam());
        ServerSettings settings = TestSettings(store_->Address());
        // The key must be in the settings before the server is built from them. Being different
        // from the default "board", it shows that the answers really use the configured key.
        settings.boards[0].rootKey = kRootKey;
        server_ = std::make_unique<ServerUnderTest>(std::move(settings));
    }
    // Outlives server_, since members are destroyed in reverse order of declaration.
    std::unique_ptr<StoreUnderTest> store_;
    std::unique_ptr<ServerUnderTest> server_;
};

TEST_P(PublicClientConformance, every_case_of_the_table_answers_as_public_clients_expect) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // One server and store carry the whole table, so each row starts by emptying the board. A
        // failure here or in the set-up writes stops the test, because the rows after it could no
        // longer be relied on.
        ASSERT_EQ(Get(server_->Port(), W("clear")).status, 200u);
        for (const std::string& before : c.before) ASSERT_EQ(Get(server_->Port(), before).status, 200u) << before;
        const HttpAnswer answer = Get(server_->Port(), c.target);
        EXPECT_EQ(answer.status, c.status) << c.target << " -> " << answer.body;
        // A page of any origin may read every answer of the service, refusals included.
        EXPECT_EQ(FieldOf(answer, "access-control-allow-origin"), "*") << c.target;
        // Calling an empty std::function would throw, so rows that care only about the status may
        // leave the check out.
        if (c.check) c.check(answer);
    }
}

TEST_P(PublicClientConformance, a_preflight_on_the_service_is_answered_for_any_origin) {
    // Covers a read, a write under the private code, and a path with a trailing slash.
    for (const std::string& target : {R("pipe"), W("add-json/Ann/5"), R("json-get/Ann/")}) {
        const HttpAnswer answer = Request(server_->Port(), "OPTIONS", target,
                                          {{"Origin", "https://games.example"},
                                           {"Access-Control-Request-Method", "GET"},
                                           {"Access-Control-Request-Headers", "x-requested-with"}});
        EXPECT_EQ(answer.status, 204u) << target;
        EXPECT_EQ(answer.body, "");
        EXPECT_EQ(FieldOf(answer, "access-control-allow-origin"), "*");
        EXPECT_NE(FieldOf(answer, "access-control-allow-methods").find("GET"), std::string::npos);
        // The answer names the very header the request asked for.
        EXPECT_EQ(FieldOf(answer, "access-control-allow-headers"), "x-requested-with");
    }
    // A preflight does nothing: the add above was not made.
    EXPECT_EQ(Get(server_->Port(), R("pipe")).body, "");
    // Preflights are not refusals, so they leave no line in the log.
    EXPECT_TRUE(server_->LogLines().empty());
}

TEST_P(PublicClientConformance, behind_a_named_proxy_each_forwarded_client_has_its_own_write_budget) {
    ServerSettings settings = TestSettings(store_->Address());
    // At 0.01 per second a spent write comes back after 100 seconds, so with a burst of 1 each
    // client has exactly one write during the test.
    settings.writesPerSecondPerAddress = 0.01;
    settings.writeBurstPerAddress = 1;
    settings.trustedProxies = {"127.0.0.1"};
    // The settings are not moved in, because they are changed and used again below.
    server_ = std::make_unique<ServerUnderTest>(settings);
    // The lambda looks up server_ on each call, so it also reaches the second server created
    // further down.
    const auto writeAs = [&](const char* client, const std::string& rest) {
        return Request(server_->Port(), "GET", W(rest), {{"X-Forwarded-For", client}}).status;
    };
    EXPECT_EQ(writeAs("198.51.100.1", "add/Ann/1"), 200u);
    EXPECT_EQ(writeAs("198.51.100.2", "add/Bob/2"), 200u);
    // The first client has spent its single write, while the second one still had its own. The log
    // line must name the forwarded address, not the proxy's.
    EXPECT_EQ(writeAs("198.51.100.1", "add/Ann/3"), 429u);
    EXPECT_TRUE(server_->LogContains("refused 429 from 198.51.100.1:"));

    // A connection from anywhere else is its own client, whatever it claims.
    settings.trustedProxies = {"10.9.8.7"};
    // The new server starts with fresh budgets, so the first write passes again.
    server_ = std::make_unique<ServerUnderTest>(settings);
    EXPECT_EQ(writeAs("198.51.100.3", "add/Cy/1"), 200u);
    EXPECT_EQ(writeAs("198.51.100.4", "add/Di/1"), 429u);
    EXPECT_TRUE(server_->LogContains("refused 429 from 127.0.0.1:"));
}

// Repeats both the table and the single tests for each store kind, with the kind in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Stores, PublicClientConformance, ::testing::ValuesIn(kAllStores),
                         [](const auto& info) { return StoreKindName(info.param); });

}  // namespace
}  // namespace lb::test
