/*
 * Checks how a request target becomes a command. ParseRequestTarget answers a kind, the code from
 * the path, and either a parsed command or an error; the command is a variant, so each test must
 * first see that it is present and then take out the alternative it expects. A known verb with bad
 * arguments keeps its kind and carries an error, whereas a path or verb that is not recognised is
 * Unknown. ParseInt32 is also tested by itself at the ends of its range.
 */
#include "server/protocol/RequestPath.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

const PathLimits kLimits{16, 32};

TEST(RequestPath, the_upload_the_game_sends_is_an_add_answered_with_the_board) {
    // The verb joins two requests: "add" stores the score, and "-pipe" asks for the board as the
    // answer. With no sort named, the board is ordered by descending score.
    const ParsedTarget parsed = ParseRequestTarget("/lb/PRIV/add-pipe/Ann+Lee/75", kLimits);
    ASSERT_EQ(parsed.kind, CommandKind::Write);
    EXPECT_EQ(parsed.code, "PRIV");
    ASSERT_TRUE(parsed.command);
    const auto& add = std::get<AddCommand>(*parsed.command);
    EXPECT_EQ(add.name, "Ann Lee");
    EXPECT_EQ(add.score, 75);
    ASSERT_TRUE(add.answerBoard);
    EXPECT_EQ(add.answerBoard->form, BoardForm::Pipe);
    EXPECT_EQ(add.answerBoard->sort, BoardSort::ScoreDescending);
}

TEST(RequestPath, an_add_may_carry_seconds_and_a_text) {
    const ParsedTarget parsed = ParseRequestTarget("/lb/P/add/Bo/-3/42/hello+there", kLimits);
    ASSERT_TRUE(parsed.command) << parsed.error.value_or("");
    const auto& add = std::get<AddCommand>(*parsed.command);
    EXPECT_EQ(add.score, -3);
    EXPECT_EQ(add.seconds, 42);
    EXPECT_EQ(add.text, "hello there");
    // A plain "add" has no form after it, so no board is asked for.
    EXPECT_FALSE(add.answerBoard);
}

TEST(RequestPath, reads_carry_form_sort_start_and_count) {
    struct Case {
        const char* target;
        BoardForm form;
        BoardSort sort;
        std::size_t start, count;
    };
    // One number after the verb is the count, but two are start and then count: "/10" gives start
    // 0 and count 10, "/5/20" gives start 5 and count 20. A missing count and a count of 0 come
    // out the same. Everything from the '?' on is ignored, so a client can add a changing query to
    // get past caches.
    const Case cases[] = {
        {"/lb/PUB/pipe", BoardForm::Pipe, BoardSort::ScoreDescending, 0, 0},
        {"/lb/PUB/json-asc", BoardForm::Json, BoardSort::ScoreAscending, 0, 0},
        {"/lb/PUB/xml-seconds/10", BoardForm::Xml, BoardSort::SecondsDescending, 0, 10},
        {"/lb/PUB/quote-seconds-asc/5/20", BoardForm::Quote, BoardSort::SecondsAscending, 5, 20},
        {"/lb/PUB/pipe-date/0", BoardForm::Pipe, BoardSort::DateDescending, 0, 0},
        {"/lb/PUB/pipe-date-asc/3/0", BoardForm::Pipe, BoardSort::DateAscending, 3, 0},
        {"/lb/PUB/pipe?cache=1", BoardForm::Pipe, BoardSort::ScoreDescending, 0, 0},
    };
    for (const Case& c : cases) {
        const ParsedTarget parsed = ParseRequestTarget(c.target, kLimits);
        ASSERT_EQ(parsed.kind, CommandKind::Read) << c.target;
        ASSERT_TRUE(parsed.command) << c.target << ": " << parsed.error.value_or("");
        const auto& read = std::get<ReadBoardCommand>(*parsed.command);
        EXPECT_EQ(read.form, c.form) << c.target;
        EXPECT_EQ(read.sort, c.sort) << c.target;
        EXPECT_EQ(read.start, c.start) << c.target;
        EXPECT_EQ(read.count, c.count) << c.target;
    }
}

TEST(RequestPath, every_form_has_an_add_that_answers_the_board_and_a_get_of_one_name) {
    struct AddCase {
        const char* verb;
        BoardForm form;
        BoardSort sort;
    };
    const AddCase adds[] = {
        {"add-json", BoardForm::Json, BoardSort::ScoreDescending},
        {"add-xml-asc", BoardForm::Xml, BoardSort::ScoreAscending},
        {"add-quote-date", BoardForm::Quote, BoardSort::DateDescending},
        {"add-pipe-asc", BoardForm::Pipe, BoardSort::ScoreAscending},
        {"add-json-seconds", BoardForm::Json, BoardSort::SecondsDescending},
        {"add-pipe-seconds-asc", BoardForm::Pipe, BoardSort::SecondsAscending},
    };
    for (const AddCase& c : adds) {
        // The trailing slash must not be taken for an empty seconds segment, which would make
        // these adds fail.
        const ParsedTarget parsed = ParseRequestTarget(std::string("/lb/P/") + c.verb + "/Ann/5/", kLimits);
        ASSERT_EQ(parsed.kind, CommandKind::Write) << c.verb;
        ASSERT_TRUE(parsed.command) << c.verb << ": " << parsed.error.value_or("");
        const auto& add = std::get<AddCommand>(*parsed.command);
        ASSERT_TRUE(add.answerBoard) << c.verb;
        EXPECT_EQ(add.answerBoard->form, c.form) << c.verb;
        EXPECT_EQ(add.answerBoard->sort, c.sort) << c.verb;
        EXPECT_EQ(add.name, "Ann");
    }
    const std::pair<const char*, BoardForm> gets[] = {
        {"pipe-get", BoardForm::Pipe}, {"json-get", BoardForm::Json},
        {"xml-get", BoardForm::Xml},   {"quote-get", BoardForm::Quote}};
    // The word "get" follows the form here, while "add" stands before it, and the result is a
    // ReadEntryCommand instead of a ReadBoardCommand.
    for (const auto& [verb, form] : gets) {
        const ParsedTarget parsed = ParseRequestTarget(std::string("/lb/P/") + verb + "/Ann", kLimits);
        ASSERT_EQ(parsed.kind, CommandKind::Read) << verb;
        ASSERT_TRUE(parsed.command) << verb;
        EXPECT_EQ(std::get<ReadEntryCommand>(*parsed.command).form, form) << verb;
    }
    // The parts of a verb have a fixed order and a closed set of words. An add needs a known form
    // after its hyphen and takes no "get"; a get of one name takes no sort, before or after it.
    // Such verbs are Unknown, not malformed, although arguments follow them.
    for (const char* verb : {"add-", "add-csv", "add-pipe-get", "add-json-newest", "get", "-get", "csv-get",
                             "pipe-asc-get", "json-get-asc"}) {
        EXPECT_EQ(ParseRequestTarget(std::string("/lb/P/") + verb + "/Ann/5", kLimits).kind,
                  CommandKind::Unknown) << verb;
    }
}

TEST(RequestPath, malformed_commands_keep_their_kind_and_give_a_reason) {
    struct Case {
        const char* target;
        CommandKind kind;
    };
    // The two scores are one step outside the 32-bit range at either end, and a plus sign, a
    // fraction or an escaped space is refused too. The name "a%7cb" holds no bar until it is
    // decoded, so its refusal shows that the check runs on the decoded text. The others have a
    // segment too few, too many or not a number.
    const Case cases[] = {
        {"/lb/P/add//75", CommandKind::Write},
        {"/lb/P/add/Ann", CommandKind::Write},
        {"/lb/P/add/Ann/2147483648", CommandKind::Write},
        {"/lb/P/add/Ann/-2147483649", CommandKind::Write},
        {"/lb/P/add/Ann/+5", CommandKind::Write},
        {"/lb/P/add/Ann/1.5", CommandKind::Write},
        {"/lb/P/add/Ann/%2035", CommandKind::Write},
        {"/lb/P/add/Ann/5/x", CommandKind::Write},
        {"/lb/P/add/a%7cb/5", CommandKind::Write},
        {"/lb/P/add/a%0ab/5", CommandKind::Write},
        {"/lb/P/add/Ann/5/0/t/extra", CommandKind::Write},
        {"/lb/P/delete", CommandKind::Write},
        {"/lb/P/clear/now", CommandKind::Write},
        {"/lb/P/pipe/x", CommandKind::Read},
        {"/lb/P/pipe/1/2/3", CommandKind::Read},
        {"/lb/P/pipe/9999999999", CommandKind::Read},
        {"/lb/P/pipe-get", CommandKind::Read},
        {"/lb/P/json-get/a/b", CommandKind::Read},
        {"/lb/P/add-json/Ann", CommandKind::Write},
    };
    for (const Case& c : cases) {
        const ParsedTarget parsed = ParseRequestTarget(c.target, kLimits);
        EXPECT_EQ(parsed.kind, c.kind) << c.target;
        // Command and error exclude each other: a refused target must leave no half-filled command
        // behind.
        EXPECT_FALSE(parsed.command) << c.target;
        EXPECT_TRUE(parsed.error) << c.target;
    }
}

TEST(RequestPath, one_trailing_slash_after_the_verb_means_no_last_segment) {
    struct Case {
        const char* withSlash;
        const char* without;
    };
    const Case cases[] = {
        {"/lb/P/pipe/", "/lb/P/pipe"},           {"/lb/P/pipe/5/", "/lb/P/pipe/5"},
        {"/lb/P/pipe/1/2/", "/lb/P/pipe/1/2"},   {"/lb/P/clear/", "/lb/P/clear"},
        {"/lb/P/delete/x/", "/lb/P/delete/x"},   {"/lb/P/add/x/1/", "/lb/P/add/x/1"},
        {"/lb/P/add/x/1/2/t/", "/lb/P/add/x/1/2/t"}, {"/lb/P/pipe-get/x/", "/lb/P/pipe-get/x"},
        {"/lb/P/pipe/?q=1", "/lb/P/pipe"},
    };
    for (const Case& c : cases) {
        const ParsedTarget with = ParseRequestTarget(c.withSlash, kLimits);
        const ParsedTarget without = ParseRequestTarget(c.without, kLimits);
        ASSERT_TRUE(with.command) << c.withSlash << ": " << with.error.value_or("");
        EXPECT_EQ(with.kind, without.kind) << c.withSlash;
        // The index only tells that both targets gave the same type of command, not the same
        // values, so the case with seconds is looked at in detail below.
        EXPECT_EQ(with.command->index(), without.command->index()) << c.withSlash;
    }
    const ParsedTarget withSeconds = ParseRequestTarget("/lb/P/add/x/1/2/", kLimits);
    const auto& add = std::get<AddCommand>(*withSeconds.command);
    // Had the last slash counted as a segment, the 2 would still be the seconds; what matters is
    // that the target is accepted and the text stays empty.
    EXPECT_EQ(add.seconds, 2);
    EXPECT_EQ(add.text, "");
    // Only one: an empty segment in the middle, or two at the end, is still an argument.
    EXPECT_TRUE(ParseRequestTarget("/lb/P/pipe//", kLimits).error);
    // Only the final slash is dropped, which leaves an empty name and the score 5, and the empty
    // name is refused.
    EXPECT_TRUE(ParseRequestTarget("/lb/P/add//5/", kLimits).error);
    // One slash is dropped and the other still yields an empty argument, but clear takes none.
    EXPECT_TRUE(ParseRequestTarget("/lb/P/clear//", kLimits).error);
    // The slash after the code is no trailing slash of a verb, as there is no verb yet.
    EXPECT_EQ(ParseRequestTarget("/lb/P/", kLimits).kind, CommandKind::Unknown);
}

TEST(RequestPath, the_largest_and_smallest_32_bit_scores_are_accepted) {
    EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
    // Written as a subtraction because the literal 2147483648 is too large for an int before the
    // minus applies.
    EXPECT_EQ(ParseInt32("-2147483648"), -2147483647 - 1);
    // Leading zeros are allowed and the number is read as decimal.
    EXPECT_EQ(ParseInt32("007"), 7);
    EXPECT_FALSE(ParseInt32(""));
    // A minus sign alone has no digits and gives no value, rather than 0.
    EXPECT_FALSE(ParseInt32("-"));
}

TEST(RequestPath, paths_outside_the_service_are_unknown) {
    // These cover an empty code, a code without a verb, an unknown sort word, an extra segment
    // after "/health" and a target without its leading slash. Each must end as Unknown instead of
    // being taken for the nearest valid path.
    for (const char* target : {"/", "/lb", "/lb/", "/lb/CODE", "/lb//pipe", "/lb/CODE/nope",
                               "/lb/CODE/pipe-descending", "/health/x", "lb/CODE/pipe"}) {
        EXPECT_EQ(ParseRequestTarget(target, kLimits).kind, CommandKind::Unknown) << target;
    }
    EXPECT_EQ(ParseRequestTarget("/health", kLimits).kind, CommandKind::Health);
}

}  // namespace
}  // namespace lb
