#pragma once
// The shared store: boards in Redis, so that several stateless server processes can serve the
// same boards behind a load balancer. Each board is a sorted set of names by score (for the
// keep-the-higher-score test and the entry cap) and a hash of the full entries; a Lua script
// makes each write atomic, and all keys of a board share one hash tag so that the script also
// runs on Redis Cluster. A batch is sent as one pipeline; a write is acknowledged when Redis has
// answered it (durability is then Redis's own: appendonly with appendfsync as the studio sets).

#include <chrono>
#include <hiredis/hiredis.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/BoardStore.h"

namespace lb {

class RedisBoardStore final : public BoardStore {
public:
    RedisBoardStore(std::string host, int port, const StoreSettings& settings);  // throws StoreError
    ~RedisBoardStore() override;
    RedisBoardStore(const RedisBoardStore&) = delete;
    RedisBoardStore& operator=(const RedisBoardStore&) = delete;

    std::vector<WriteOutcome> Commit(const std::vector<BoardWrite>& writes) override;
    std::vector<BoardEntry> ReadBoard(const std::string& board) override;
    std::uint64_t BoardVersion(const std::string& board) override;
    const char* KindName() const override { return "redis"; }

private:
    redisContext* Connect() const;
    redisContext* TakeReader();
    void ReturnReader(redisContext* context);

    std::string host_;
    int port_;
    StoreSettings settings_;
    redisContext* writer_ = nullptr;  // writer thread only; reconnected after a failure
    std::mutex readersMutex_;
    std::vector<redisContext*> idleReaders_;

    // Versions read recently, so that a busy board costs one round trip per recheck period
    // rather than one per request; a commit from this process drops its boards' entries.
    struct KnownVersion {
        std::uint64_t version;
        std::chrono::steady_clock::time_point readAt;
    };
    std::mutex knownVersionsMutex_;
    std::map<std::string, KnownVersion> knownVersions_;
    std::uint64_t localCommits_ = 0;  // guarded by knownVersionsMutex_; a read that raced a
                                      // commit of this process is not kept
};

}  // namespace lb
