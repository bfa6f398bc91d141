/*
 * Limits how often header time-out cuts reach the log. Record and Flush share one counter and the
 * time of the last line under a mutex, and both word their summary through SummaryLocked, which
 * resets the two.
 */
#include "server/http/CutOffSummary.h"

namespace lb {

CutOffSummary::CutOffSummary(Clock::duration interval) : interval_(interval) {}

std::optional<std::string> CutOffSummary::Record(const std::string& clientAddress, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // With the default interval, cuts at 0, 10 and 70 s log the first at once, count the second,
    // and report "2 more connections" over 70 s at the third.
    if (unloggedCuts_ == 0 && (!lastLineAt_ || now - *lastLineAt_ >= interval_)) {
        lastLineAt_ = now;
        return "swerve-lb: cut off " + clientAddress + ": request not complete within the header time-out";
    }
    ++unloggedCuts_;
    lastAddress_ = clientAddress;
    if (now - *lastLineAt_ < interval_) return std::nullopt;
    return SummaryLocked(now);
}

std::optional<std::string> CutOffSummary::Flush(Clock::time_point now, bool force) {
    std::lock_guard lock(mutex_);
    if (unloggedCuts_ == 0 || (!force && now - *lastLineAt_ < interval_)) return std::nullopt;
    return SummaryLocked(now);
}

// The caller must hold mutex_ and have lastLineAt_ set, which a nonzero count guarantees.
std::optional<std::string> CutOffSummary::SummaryLocked(Clock::time_point now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - *lastLineAt_).count();
    std::string line = "swerve-lb: cut off " + std::to_string(unloggedCuts_) +
                       (unloggedCuts_ == 1 ? " more connection" : " more connections") +
                       " at the header time-out in the last " + std::to_string(seconds) + " s (the last from " +
                       lastAddress_ + ")";
    unloggedCuts_ = 0;
    lastLineAt_ = now;
    return line;
}

}  // namespace lb
