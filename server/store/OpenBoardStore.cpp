/*
 * Picks the store implementation from the prefix of an address and passes on the rest. Malformed
 * addresses throw StoreError before any store is constructed.
 */
#include <charconv>

#include "server/store/BoardStore.h"
#include "server/store/RedisBoardStore.h"
#include "server/store/SqliteBoardStore.h"

namespace lb {

std::unique_ptr<BoardStore> OpenBoardStore(const std::string& address,
                                           const StoreSettings& settings) {
    constexpr std::string_view kSqlite = "sqlite:";
    constexpr std::string_view kRedis = "redis://";
    const std::string_view text = address;
    // A bare "sqlite:" without a path fails the size test and ends in the unknown-store error at
    // the bottom.
    if (text.substr(0, kSqlite.size()) == kSqlite && text.size() > kSqlite.size()) {
        return std::make_unique<SqliteBoardStore>(std::string(text.substr(kSqlite.size())), settings);
    }
    if (text.substr(0, kRedis.size()) == kRedis) {
        std::string_view hostPort = text.substr(kRedis.size());
        if (!hostPort.empty() && hostPort.back() == '/') hostPort.remove_suffix(1);
        const std::size_t colon = hostPort.rfind(':');
        int port = 6379;
        std::string_view host = hostPort;
        if (colon != std::string_view::npos) {
            host = hostPort.substr(0, colon);
            const std::string_view digits = hostPort.substr(colon + 1);
            const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
            if (error != std::errc() || stop != digits.data() + digits.size() || port <= 0 ||
                port > 65535) {
                throw StoreError("store: bad redis port in '" + address +
                                 "' (expected redis://HOST:PORT)");
            }
        }
        if (host.empty()) {
            throw StoreError("store: missing redis host in '" + address +
                             "' (expected redis://HOST:PORT)");
        }
        return std::make_unique<RedisBoardStore>(std::string(host), port, settings);
    }
    throw StoreError("store: unknown store '" + address +
                     "' (expected sqlite:PATH or redis://HOST:PORT)");
}

}  // namespace lb
