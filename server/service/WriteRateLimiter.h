#pragma once
// Limits writes per client address with a token bucket: `burst` writes at once, refilled at
// `writesPerSecond`. A rate of 0 turns the limit off. Thread-safe; idle addresses are forgotten
// once their bucket is full again, so memory follows the number of recently active clients.
//
//   lb::WriteRateLimiter limiter(10.0, 30.0);
//   if (!limiter.TryAcquire(clientAddress, std::chrono::steady_clock::now())) { /* 429 */ }

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lb {

class WriteRateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    WriteRateLimiter(double writesPerSecond, double burst);

    bool TryAcquire(const std::string& clientAddress, Clock::time_point now);  // false: refused
    bool Enabled() const { return writesPerSecond_ > 0; }
    std::size_t TrackedAddresses();  // addresses remembered now (for monitoring and tests)

private:
    struct Bucket {
        double tokens;
        Clock::time_point refilledAt;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShardCount = 16;
    static constexpr std::size_t kPruneAbove = 4096;  // addresses per shard before pruning

    void Prune(Shard& shard, Clock::time_point now);

    double writesPerSecond_;
    double burst_;
    std::array<Shard, kShardCount> shards_;
};

}  // namespace lb
