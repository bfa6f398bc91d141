#pragma once
// Counts connections cut off at the header time-out and words the log lines for them: a trickle
// attack cuts dozens a second, and a line for each would bury everything else in the log. The
// first cut after a quiet minute is logged at once, with its address; the cuts after it are
// counted and logged as one summary line once a minute has passed since the last line (at the
// next cut, at the server's periodic Flush, or at its stop).
//
//   lb::CutOffSummary cuts;                                            // one per server
//   if (auto line = cuts.Record(address, Clock::now())) log(*line);    // on each cut
//   if (auto line = cuts.Flush(Clock::now())) log(*line);              // every minute or so

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace lb {

class CutOffSummary {
public:
    using Clock = std::chrono::steady_clock;

    explicit CutOffSummary(Clock::duration interval = std::chrono::minutes(1));  // between lines

    // Notes one cut; returns the line to log now, if one is due.
    std::optional<std::string> Record(const std::string& clientAddress, Clock::time_point now);
    // Returns the summary of the cuts not yet logged when one is due (or at once with `force`).
    std::optional<std::string> Flush(Clock::time_point now, bool force = false);

private:
    std::optional<std::string> SummaryLocked(Clock::time_point now);

    const Clock::duration interval_;
    std::mutex mutex_;
    std::optional<Clock::time_point> lastLineAt_;
    std::size_t unloggedCuts_ = 0;
    std::string lastAddress_;
};

}  // namespace lb
