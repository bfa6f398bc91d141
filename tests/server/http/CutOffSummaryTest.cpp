/*
 * Feeds a cut-off log limiter invented time points, so minutes of traffic are checked without
 * waiting. Record answers a line to log or nothing, and Flush answers a summary of what was
 * counted but not yet logged. Both measure from the last line given out, so each test's calls must
 * run forward in time.
 */
#include "server/http/CutOffSummary.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using Clock = CutOffSummary::Clock;
using std::chrono::seconds;

TEST(CutOffSummary, a_trickle_attack_logs_one_line_then_one_summary_a_minute) {
    CutOffSummary cuts;
    const Clock::time_point start{};
    const auto first = cuts.Record("10.0.0.1", start + seconds(100));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "swerve-lb: cut off 10.0.0.1: request not complete within the header time-out");
    // 50 a second for the rest of the minute: counted, not logged.
    for (int i = 1; i < 59 * 50; ++i) {
        // The last of these falls at 100 + 2949 × 0.02 = 158.98 s, still within 60 s of the first
        // line.
        EXPECT_FALSE(cuts.Record("10.0.0.2", start + seconds(100) + i * std::chrono::milliseconds(20)));
    }
    EXPECT_FALSE(cuts.Flush(start + seconds(159)));
    const auto summary = cuts.Record("10.0.0.3", start + seconds(160));
    ASSERT_TRUE(summary);
    // 2949 silent cuts from the loop plus the one at 160 s make 2950; the first cut had its own
    // line and is not counted again.
    EXPECT_EQ(*summary, "swerve-lb: cut off 2950 more connections at the header time-out in the last 60 s"
                        " (the last from 10.0.0.3)");
    // The minute starts again from that line.
    EXPECT_FALSE(cuts.Record("10.0.0.4", start + seconds(161)));
    EXPECT_FALSE(cuts.Flush(start + seconds(219)));
    // 61 s after the summary at 160 s, so the single cut at 161 s is due, and the wording turns
    // singular.
    const auto flushed = cuts.Flush(start + seconds(221));
    ASSERT_TRUE(flushed);
    EXPECT_NE(flushed->find("cut off 1 more connection at"), std::string::npos) << *flushed;
    EXPECT_FALSE(cuts.Flush(start + seconds(400)));  // nothing left to say
}

TEST(CutOffSummary, after_a_quiet_minute_the_next_cut_is_logged_at_once_and_a_stop_flushes) {
    CutOffSummary cuts;
    const Clock::time_point start{};
    EXPECT_TRUE(cuts.Record("10.0.0.1", start));
    EXPECT_TRUE(cuts.Record("10.0.0.1", start + seconds(61)));
    EXPECT_FALSE(cuts.Record("10.0.0.9", start + seconds(62)));
    // The true forces out the waiting count only 2 s after the line logged at 61 s.
    const auto atStop = cuts.Flush(start + seconds(63), true);
    ASSERT_TRUE(atStop);
    EXPECT_NE(atStop->find("10.0.0.9"), std::string::npos);
    EXPECT_FALSE(cuts.Flush(start + seconds(64), true));
}

}  // namespace
}  // namespace lb
