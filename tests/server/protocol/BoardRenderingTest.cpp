/*
 * Checks how a leaderboard is ordered and turned into text. SortEntries orders a vector in place;
 * RenderBoard then cuts a page out of an already ordered board and writes it as pipe, JSON, XML or
 * quoted fields, while RenderEntries writes given entries from a place the caller supplies. The
 * expected outputs are spelled out to the byte, so a change in field order, escaping, date form or
 * final line feed shows up here.
 */
#include "server/protocol/BoardRendering.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lb {
namespace {

// Takes the text last so that it can be left out, whereas BoardEntry itself holds it before the
// date; the arguments are put back in order here.
BoardEntry Entry(std::string name, int score, int seconds, std::int64_t date, std::int64_t sequence,
                 std::string text = "") {
    return BoardEntry{std::move(name), score, seconds, std::move(text), date, sequence};
}

std::vector<std::string> Names(const std::vector<BoardEntry>& entries) {
    std::vector<std::string> names;
    for (const BoardEntry& e : entries) names.push_back(e.name);
    return names;
}

TEST(BoardRendering, score_and_seconds_sorts_break_ties_by_the_earlier_submission) {
    // The two mid entries tie on both score 200 and seconds 9, so only their dates, 1000 and 2000,
    // can separate them. The lowest int score is written as a subtraction because 2147483648 does
    // not fit an int literal; it also catches a comparison done by subtracting scores, since 300
    // minus it overflows.
    const std::vector<BoardEntry> board = {
        Entry("late-high", 300, 5, 3000, 4), Entry("early-mid", 200, 9, 1000, 1),
        Entry("late-mid", 200, 9, 2000, 3), Entry("low", -2147483647 - 1, 1, 1500, 2)};
    struct Case {
        BoardSort sort;
        std::vector<std::string> names;
    };
    // Ascending is not descending reversed: early-mid stands before late-mid in both directions of
    // score and seconds. Only the date sorts turn the pair round.
    const Case cases[] = {
        {BoardSort::ScoreDescending, {"late-high", "early-mid", "late-mid", "low"}},
        {BoardSort::ScoreAscending, {"low", "early-mid", "late-mid", "late-high"}},
        {BoardSort::SecondsDescending, {"early-mid", "late-mid", "late-high", "low"}},
        {BoardSort::SecondsAscending, {"low", "late-high", "early-mid", "late-mid"}},
        {BoardSort::DateDescending, {"late-high", "late-mid", "low", "early-mid"}},
        {BoardSort::DateAscending, {"early-mid", "low", "late-mid", "late-high"}},
    };
    for (const Case& c : cases) {
        std::vector<BoardEntry> sorted = board;
        SortEntries(sorted, c.sort);
        EXPECT_EQ(Names(sorted), c.names) << static_cast<int>(c.sort);
    }
}

TEST(BoardRendering, date_ties_follow_the_submission_order_in_the_direction_asked) {
    // Three entries share date 1000 and are told apart by sequence alone. The entry named older
    // has the highest sequence, 4, but date 999, which proves that the date is compared first.
    const std::vector<BoardEntry> board = {Entry("second", 1, 0, 1000, 2), Entry("first", 1, 0, 1000, 1),
                                           Entry("third", 1, 0, 1000, 3), Entry("older", 1, 0, 999, 4)};
    std::vector<BoardEntry> sorted = board;
    SortEntries(sorted, BoardSort::DateDescending);
    EXPECT_EQ(Names(sorted), (std::vector<std::string>{"third", "second", "first", "older"}));
    SortEntries(sorted, BoardSort::DateAscending);
    EXPECT_EQ(Names(sorted), (std::vector<std::string>{"older", "first", "second", "third"}));
}

TEST(BoardRendering, pipe_form_has_six_fields_and_a_line_feed_per_entry) {
    const std::vector<BoardEntry> board = {Entry("Bob", 340, 12, 0, 1, "gg"), Entry("Ann", 120, 0, 86400, 2)};
    // Start 0 and count 0 give the whole board, as a count of 0 sets no limit. The last field is
    // the place counted from 0, and 86400 seconds after the epoch is the start of 2 January 1970.
    // An empty text leaves two bars side by side.
    EXPECT_EQ(RenderBoard(board, BoardForm::Pipe, 0, 0, "k"),
              "Bob|340|12|gg|1970-01-01T00:00:00Z|0\n"
              "Ann|120|0||1970-01-02T00:00:00Z|1\n");
}

TEST(BoardRendering, start_and_count_cut_a_page_and_keep_the_places) {
    std::vector<BoardEntry> board;
    for (int i = 0; i < 5; ++i) board.push_back(Entry("p" + std::to_string(i), 100 - i, 0, 0, i));
    EXPECT_EQ(RenderBoard(board, BoardForm::Pipe, 1, 2, "k"),
              "p1|99|0||1970-01-01T00:00:00Z|1\np2|98|0||1970-01-01T00:00:00Z|2\n");
    EXPECT_EQ(RenderBoard(board, BoardForm::Pipe, 4, 0, "k"), "p4|96|0||1970-01-01T00:00:00Z|4\n");
    // From place 3 only p3 and p4 remain of five, so a count of 100 is cut to two. Their lines
    // have equal length, which lets the size stand for both.
    EXPECT_EQ(RenderBoard(board, BoardForm::Pipe, 3, 100, "k").size(), 2 * std::string("p3|97|0||1970-01-01T00:00:00Z|3\n").size());
    // A start beyond the last entry is an empty page, not an error.
    EXPECT_EQ(RenderBoard(board, BoardForm::Pipe, 9, 1, "k"), "");
}

TEST(BoardRendering, json_xml_and_quote_forms_escape_what_their_syntax_needs) {
    const std::vector<BoardEntry> board = {Entry("A \"<&>'", 5, 1, 0, 1, "t,\"x\"")};
    // Parsing the output back checks that the escapes restore the original characters, whichever
    // valid spelling was used. A lone entry is an object, so its fields are reached without an
    // array index.
    const auto json = nlohmann::json::parse(RenderBoard(board, BoardForm::Json, 0, 0, "k"));
    EXPECT_EQ(json["k"]["leaderboard"]["entry"]["name"], "A \"<&>'");
    EXPECT_EQ(json["k"]["leaderboard"]["entry"]["text"], "t,\"x\"");

    const std::string xml = RenderBoard(board, BoardForm::Xml, 0, 0, "k");
    EXPECT_NE(xml.find("<name>A &quot;&lt;&amp;&gt;&apos;</name><score>5</score>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<text>t,&quot;x&quot;</text>"), std::string::npos) << xml;

    // In the quoted form a quote mark inside a field is doubled, and numbers are quoted as well;
    // the angle brackets and ampersand stay as they are.
    EXPECT_EQ(RenderBoard(board, BoardForm::Quote, 0, 0, "k"),
              "\"A \"\"<&>'\",\"5\",\"1\",\"t,\"\"x\"\"\",\"1970-01-01T00:00:00Z\",\"0\"\n");
}

TEST(BoardRendering, json_nests_string_fields_in_order_with_one_entry_an_object_and_none_null) {
    const std::vector<BoardEntry> board = {Entry("Bob", 340, 12, 0, 1, "gg"), Entry("Ann", -7, 0, 86400, 2)};
    EXPECT_EQ(RenderBoard(board, BoardForm::Json, 0, 0, "scores"),
              R"({"scores":{"leaderboard":{"entry":[)"
              R"({"name":"Bob","score":"340","seconds":"12","text":"gg","date":"1970-01-01T00:00:00Z"},)"
              R"({"name":"Ann","score":"-7","seconds":"0","text":"","date":"1970-01-02T00:00:00Z"}]}}})"
              "\n");
    // The page, not the board, decides the shape: the board has two entries, but one is left after
    // the cut, so entry is an object instead of an array.
    EXPECT_EQ(RenderBoard(board, BoardForm::Json, 1, 1, "scores"),
              R"({"scores":{"leaderboard":{"entry":)"
              R"({"name":"Ann","score":"-7","seconds":"0","text":"","date":"1970-01-02T00:00:00Z"}}}})"
              "\n");
    // Start 2 on a board of two leaves an empty page, which gives the same null as an empty board.
    EXPECT_EQ(RenderBoard(board, BoardForm::Json, 2, 0, "scores"), "{\"scores\":{\"leaderboard\":null}}\n");
    EXPECT_EQ(RenderBoard({}, BoardForm::Json, 0, 0, "board"), "{\"board\":{\"leaderboard\":null}}\n");
}

TEST(BoardRendering, xml_nests_the_same_fields_under_the_root_key) {
    const std::vector<BoardEntry> board = {Entry("Bob", 340, 12, 0, 1, "gg")};
    EXPECT_EQ(RenderBoard(board, BoardForm::Xml, 0, 0, "scores"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scores><leaderboard><entry><name>Bob</name>"
              "<score>340</score><seconds>12</seconds><text>gg</text><date>1970-01-01T00:00:00Z</date>"
              "</entry></leaderboard></scores>\n");
    // Unlike the JSON form, an empty board keeps its leaderboard element here, with nothing
    // inside.
    EXPECT_EQ(RenderBoard({}, BoardForm::Xml, 0, 0, "scores"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scores><leaderboard></leaderboard></scores>\n");
}

TEST(BoardRendering, one_entry_rendered_alone_keeps_its_place_on_the_board) {
    const std::vector<BoardEntry> one = {Entry("Ann", 120, 0, 0, 1)};
    // The place comes from the argument 3; counting from the entry's position in the vector would
    // print 0.
    EXPECT_EQ(RenderEntries(one, 3, BoardForm::Pipe, "k"), "Ann|120|0||1970-01-01T00:00:00Z|3\n");
    EXPECT_EQ(RenderEntries(one, 3, BoardForm::Quote, "k"), "\"Ann\",\"120\",\"0\",\"\",\"1970-01-01T00:00:00Z\",\"3\"\n");
    EXPECT_EQ(RenderEntries({}, 0, BoardForm::Pipe, "k"), "");
    EXPECT_EQ(RenderEntries({}, 0, BoardForm::Quote, "k"), "");
}

}  // namespace
}  // namespace lb
