/*
 * Keeps one token bucket per client address, spread over shards by the address's hash so that
 * clients in different shards don't share a lock. TryAcquire refills a bucket from the time since
 * its last call, so no timer is needed. A new address in a crowded shard triggers Prune.
 */
#include "server/service/WriteRateLimiter.h"

#include <algorithm>
#include <functional>

namespace lb {

WriteRateLimiter::WriteRateLimiter(double writesPerSecond, double burst)
    : writesPerSecond_(std::max(0.0, writesPerSecond)), burst_(std::max(1.0, burst)) {}

bool WriteRateLimiter::TryAcquire(const std::string& clientAddress, Clock::time_point now) {
    if (!Enabled()) return true;
    Shard& shard = shards_[std::hash<std::string>{}(clientAddress) % kShardCount];
    std::lock_guard lock(shard.mutex);
    auto [found, inserted] = shard.buckets.try_emplace(clientAddress, Bucket{burst_, now});
    Bucket& bucket = found->second;
    if (!inserted) {
        const double elapsedSeconds = std::chrono::duration<double>(now - bucket.refilledAt).count();
        bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, elapsedSeconds) * writesPerSecond_);
        // Moved on refused calls as well: the fraction of a token just earned is already in tokens
        // and must not be counted twice.
        bucket.refilledAt = now;
    }
    const bool allowed = bucket.tokens >= 1.0;
    if (allowed) bucket.tokens -= 1.0;
    if (inserted && shard.buckets.size() > kPruneAbove) Prune(shard, now);
    return allowed;
}

std::size_t WriteRateLimiter::TrackedAddresses() {
    std::size_t count = 0;
    for (Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        count += shard.buckets.size();
    }
    return count;
}

void WriteRateLimiter::Prune(Shard& shard, Clock::time_point now) {
    // The rate is above 0 here because TryAcquire returns early otherwise. With burst 30 and rate
    // 10, a bucket untouched for 3 seconds is full, so forgetting it changes nothing for that
    // client.
    const double secondsToRefill = burst_ / writesPerSecond_;
    std::erase_if(shard.buckets, [&](const auto& item) {
        return std::chrono::duration<double>(now - item.second.refilledAt).count() >= secondsToRefill;
    });
}

}  // namespace lb
