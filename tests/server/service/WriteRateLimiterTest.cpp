#include "server/service/WriteRateLimiter.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using namespace std::chrono_literals;

TEST(WriteRateLimiter, an_address_gets_its_burst_then_the_rate_and_others_are_unaffected) {
    WriteRateLimiter limiter(2.0, 3.0);
    const auto start = WriteRateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.TryAcquire("10.0.0.1", start)) << i;
    EXPECT_FALSE(limiter.TryAcquire("10.0.0.1", start));
    EXPECT_TRUE(limiter.TryAcquire("10.0.0.2", start));
    EXPECT_FALSE(limiter.TryAcquire("10.0.0.1", start + 400ms));  // 0.8 of a write refilled
    EXPECT_TRUE(limiter.TryAcquire("10.0.0.1", start + 500ms));
    EXPECT_FALSE(limiter.TryAcquire("10.0.0.1", start + 500ms));
    // A long pause refills to the burst, never beyond it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.TryAcquire("10.0.0.1", start + 60s)) << i;
    EXPECT_FALSE(limiter.TryAcquire("10.0.0.1", start + 60s));
}

TEST(WriteRateLimiter, a_rate_of_zero_turns_the_limit_off) {
    WriteRateLimiter limiter(0.0, 1.0);
    const auto now = WriteRateLimiter::Clock::now();
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.TryAcquire("10.0.0.1", now));
}

TEST(WriteRateLimiter, many_one_off_addresses_are_forgotten_once_their_buckets_refill) {
    WriteRateLimiter limiter(10.0, 1.0);
    const auto start = WriteRateLimiter::Clock::now();
    for (int i = 0; i < 100000; ++i) {
        // 1 ms apart: after 100 ms a bucket is full again and may be pruned.
        limiter.TryAcquire("a" + std::to_string(i), start + std::chrono::milliseconds(i));
    }
    EXPECT_LE(limiter.TrackedAddresses(), 16u * 4097u);
    // The last address is still remembered as empty.
    EXPECT_FALSE(limiter.TryAcquire("a99999", start + 99999ms));
}

}  // namespace
}  // namespace lb
