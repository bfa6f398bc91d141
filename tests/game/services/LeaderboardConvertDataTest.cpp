/*
 * Checks the conversion of the downloaded leaderboard text into entries, and the comparer that
 * ranks them. Each non-empty line holds a name and a score separated by a bar, and the entries
 * come back with the highest score first. A malformed line rejects the whole text and leaves a
 * message naming that line. The cases go straight to the static converter, so no engine or server
 * is needed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "game/services/LeaderboardManager.h"

namespace VantryGames {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Turns the entries into plain pairs so that a whole board, order included, can be compared in one
// check.
Entries Flatten(const std::vector<PlayerLeaderboardData>& board) {
    Entries out;
    for (const auto& entry : board) out.emplace_back(entry.Name(), entry.BestScore());
    return out;
}

TEST(LeaderboardConvertData, LinesBecomeEntriesHighestScoreFirst) {
    struct Case {
        const char* text;
        Entries expected;
    };
    const Case cases[] = {
        {"", {}},
        {"\n\n", {}},
        {"A|5\n\nB|9\n", {{"B", 9}, {"A", 5}}},
        {"A|5", {{"A", 5}}},  // no final line feed
        // Fields past the second are ignored; the name is kept exactly, spaces and all.
        {"  Ann  |7|x|y\n", {{"  Ann  ", 7}}},
        // Spaces and a carriage return around the score, and a sign, are accepted.
        {"A| 7 \r\nB|+8\r\nC|-3\n", {{"B", 8}, {"A", 7}, {"C", -3}}},
        {"Max|2147483647\nMin|-2147483648", {{"Max", 2147483647}, {"Min", std::numeric_limits<int>::min()}}},
        // An empty name is kept as received.
        {"|0\n", {{"", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto board = LeaderboardManager::ConvertData(c.text, error);
        ASSERT_TRUE(board.has_value()) << error;
        EXPECT_EQ(Flatten(*board), c.expected);
    }
}

TEST(LeaderboardConvertData, EqualScoresAreAllKept) {
    std::string error;
    const auto board = LeaderboardManager::ConvertData("Ann|120|a\nBob|340|b\nCy|120|c\n", error);
    ASSERT_TRUE(board.has_value());
    ASSERT_EQ(board->size(), 3u);
    EXPECT_EQ((*board)[0].Name(), "Bob");
    // The order of the two entries with 120 is left open; the checks only require that both are
    // there under different names.
    EXPECT_EQ((*board)[1].BestScore(), 120);
    EXPECT_EQ((*board)[2].BestScore(), 120);
    EXPECT_NE((*board)[1].Name(), (*board)[2].Name());
}

TEST(LeaderboardConvertData, OneBadLineFailsTheWholeDownloadAndSaysWhichLine) {
    // Scores must be complete decimal ints: 2147483648 and -2147483649 are each one step outside
    // the range. In "A|5\nB\nC|7" the good lines around the bad one don't rescue the download.
    const char* cases[] = {"A",           "A|x",        "A|",          "A| ",          "A|1 2", "A|0x10",
                           "A|2147483648", "A|-2147483649", "A|+-5",   "A|5\nB\nC|7", "A|5.0", "A|\r"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(LeaderboardManager::ConvertData(text, error).has_value());
        EXPECT_NE(error.find("leaderboard: line "), std::string::npos) << error;
    }
    std::string error;
    LeaderboardManager::ConvertData("A|5\n\nB\n", error);
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(PlayerLeaderboardDataComparer, OrdersHigherScoresFirst) {
    PlayerLeaderboardData low, high, alsoLow;
    low.SetBestScore(5);
    high.SetBestScore(9);
    alsoLow.SetBestScore(5);
    const PlayerLeaderboardDataComparer comparer;
    // A positive result places the first argument after the second, so the lower score sorts
    // later.
    EXPECT_EQ(comparer.Compare(low, high), 1);
    EXPECT_EQ(comparer.Compare(high, low), -1);
    EXPECT_EQ(comparer.Compare(low, alsoLow), 0);
    EXPECT_EQ(PlayerLeaderboardData().Name(), "");
    EXPECT_EQ(PlayerLeaderboardData().BestScore(), 0);
}

}  // namespace
}  // namespace VantryGames
