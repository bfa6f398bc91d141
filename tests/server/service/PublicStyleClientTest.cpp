// A small client of the wire format written the way the public client libraries are: URLs that
// end in a slash, reads with the private code (the one the game holds), names escaped with the
// browser's component escaping, and an add that first asks whether the name is on the board.
// It runs a whole session against the server on every store.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "tests/server/support/HttpTestClient.h"
#include "tests/server/support/ServerUnderTest.h"
#include "tests/server/support/StoreUnderTest.h"

namespace lb::test {
namespace {

struct ClientEntry {
    std::string name;
    int score = 0;
    int seconds = 0;
    std::string text;
};

class PublicStyleClient {
public:
    PublicStyleClient(std::uint16_t port, std::string privateCode)
        : port_(port), base_("/lb/" + std::move(privateCode) + "/") {}

    // As encodeURIComponent does: letters, digits and -_.!~*'() stay, the rest is %XX.
    static std::string Escape(const std::string& text) {
        static const char* kHex = "0123456789ABCDEF";
        std::string out;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) || std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
                out += c;
            } else {
                out += '%';
                out += kHex[byte >> 4];
                out += kHex[byte & 15];
            }
        }
        return out;
    }

    // The libraries' default add: look the name up, then add; throws on anything but 200.
    void Add(const std::string& name, int score, int seconds = 0, const std::string& text = "") {
        const std::optional<ClientEntry> known = Get(name);
        if (known && known->score >= score) return;  // the board would keep the old one anyway
        Call("add/" + Escape(name) + "/" + std::to_string(score) + "/" + std::to_string(seconds) + "/" +
             Escape(text) + "/");
    }
    std::optional<ClientEntry> Get(const std::string& name) {
        const std::vector<ClientEntry> found = ParsePipe(Call("pipe-get/" + Escape(name) + "/"));
        if (found.empty()) return std::nullopt;
        return found.front();
    }
    std::vector<ClientEntry> Top(int count) { return ParsePipe(Call("pipe/" + std::to_string(count) + "/")); }
    std::vector<ClientEntry> Newest() { return ParsePipe(Call("pipe-date/")); }
    // JSON clients cope with "entry" as an object, an array, or a null board.
    std::vector<ClientEntry> TopFromJson(const std::string& rootKey) {
        const auto json = nlohmann::json::parse(Call("json/"));
        const auto& board = json.at(rootKey).at("leaderboard");
        std::vector<ClientEntry> entries;
        if (board.is_null()) return entries;
        const auto& entry = board.at("entry");
        for (const auto& e : entry.is_array() ? entry : nlohmann::json::array({entry})) {
            entries.push_back({e.at("name"), std::stoi(e.at("score").get<std::string>()),
                               std::stoi(e.at("seconds").get<std::string>()), e.at("text")});
        }
        return entries;
    }
    void Delete(const std::string& name) { Call("delete/" + Escape(name) + "/"); }
    void Clear() { Call("clear/"); }
    std::string CallRaw(const std::string& rest) { return Call(rest); }

private:
    std::string Call(const std::string& rest) {
        const HttpAnswer answer = lb::test::Get(port_, base_ + rest);
        if (answer.status != 200) {
            throw std::runtime_error(rest + " -> " + std::to_string(answer.status) + " " + answer.body);
        }
        return answer.body;
    }
    static std::vector<ClientEntry> ParsePipe(const std::string& body) {
        std::vector<ClientEntry> entries;
        std::stringstream lines(body);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
            if (fields.size() < 4) throw std::runtime_error("short pipe line: " + line);
            entries.push_back({fields[0], std::stoi(fields[1]), std::stoi(fields[2]), fields[3]});
        }
        return entries;
    }

    std::uint16_t port_;
    std::string base_;
};

std::vector<std::string> Names(const std::vector<ClientEntry>& entries) {
    std::vector<std::string> names;
    for (const ClientEntry& e : entries) names.push_back(e.name);
    return names;
}

class PublicStyleClientSession : public ::testing::TestWithParam<StoreKind> {};

TEST_P(PublicStyleClientSession, a_whole_session_of_a_public_style_client_succeeds) {
    if (!StoreUnderTest::Available(GetParam())) GTEST_SKIP() << "redis-server is not installed";
    StoreUnderTest store(GetParam());
    ServerSettings settings = TestSettings(store.Address());
    settings.boards[0].rootKey = "dreamRacer";
    ServerUnderTest server(settings);
    PublicStyleClient client(server.Port(), kPrivateCode);

    try {
        client.Clear();
        EXPECT_TRUE(client.TopFromJson("dreamRacer").empty());
        client.Add("Ann", 120, 33, "first run");
        EXPECT_EQ(client.TopFromJson("dreamRacer").size(), 1u);  // one entry: an object
        client.Add("Bob", 340);
        client.Add("a/b", 200);        // escaped slash
        client.Add("Zoë 100%", 90);    // UTF-8 and a percent sign, escaped
        client.Add("Ann", 100);        // lower: the get says there is nothing to do
        client.Add("Ann", 150, 40, "better");
        client.CallRaw("add/Cy%20100%/80/");  // browsers escape the space and leave the bare %

        EXPECT_EQ(Names(client.Top(10)), (std::vector<std::string>{"Bob", "a/b", "Ann", "Zoë 100%", "Cy 100%"}));
        EXPECT_EQ(Names(client.Top(2)), (std::vector<std::string>{"Bob", "a/b"}));
        const std::optional<ClientEntry> ann = client.Get("Ann");
        ASSERT_TRUE(ann);
        EXPECT_EQ(ann->score, 150);
        EXPECT_EQ(ann->seconds, 40);
        EXPECT_EQ(ann->text, "better");
        EXPECT_EQ(Names(client.Newest()).front(), "Cy 100%");
        EXPECT_EQ(Names(client.TopFromJson("dreamRacer")), Names(client.Top(0)));

        client.Delete("a/b");
        EXPECT_FALSE(client.Get("a/b"));
        client.Add("a/b", 10);  // free again: get answers empty, add goes through
        EXPECT_EQ(client.Get("a/b")->score, 10);
        client.Clear();
        EXPECT_TRUE(client.Top(10).empty());
        EXPECT_FALSE(client.Get("Bob"));
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }
    EXPECT_TRUE(server.LogLines().empty());  // nothing was refused
}

INSTANTIATE_TEST_SUITE_P(Stores, PublicStyleClientSession, ::testing::ValuesIn(kAllStores),
                         [](const auto& info) { return StoreKindName(info.param); });

}  // namespace
}  // namespace lb::test
