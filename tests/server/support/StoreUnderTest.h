#pragma once
// The store a conformance test runs against: a fresh SQLite file, or a private redis-server.
// Parameterise a suite with kAllStores and build one per test.

#include <memory>
#include <string>

#include "tests/server/support/RedisTestServer.h"
#include "tests/server/support/TempFolder.h"

namespace lb::test {

enum class StoreKind { Sqlite, Redis };
inline constexpr StoreKind kAllStores[] = {StoreKind::Sqlite, StoreKind::Redis};

inline std::string StoreKindName(StoreKind kind) { return kind == StoreKind::Sqlite ? "sqlite" : "redis"; }

class StoreUnderTest {
public:
    explicit StoreUnderTest(StoreKind kind) : kind_(kind) {
        if (kind == StoreKind::Redis) redis_ = std::make_unique<RedisTestServer>();
    }
    static bool Available(StoreKind kind) {
        return kind == StoreKind::Sqlite || !RedisTestServer::FindProgram().empty();
    }
    std::string Address() const {
        return kind_ == StoreKind::Sqlite ? "sqlite:" + folder_ / "leaderboard.db" : redis_->Address();
    }

private:
    StoreKind kind_;
    TempFolder folder_;
    std::unique_ptr<RedisTestServer> redis_;
};

}  // namespace lb::test
