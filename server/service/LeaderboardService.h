#pragma once
// Answers one request of the wire format, knowing nothing of HTTP: takes the request target and
// the client's address, checks the code, the rate limit and the arguments, reads or writes the
// store, and hands back a reply. Reads are answered inside the call from rendered answers kept
// per board version; writes are answered from the writer thread once their batch is committed.
//
// Order of checks on a write: rate limit (429), code (404), arguments (400), board cap (409);
// on a read: code (404; either of the board's codes reads), arguments (400). Reasons never quote
// a code.
//
//   lb::LeaderboardService service(directory, store, writer, limiter, limits);
//   service.Handle(target, "127.0.0.1", [](lb::ServiceReply reply) { /* send it */ });

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/protocol/RequestPath.h"
#include "server/service/BoardDirectory.h"
#include "server/service/GroupCommitWriter.h"
#include "server/service/WriteRateLimiter.h"
#include "server/store/BoardStore.h"

namespace lb {

struct ServiceReply {
    unsigned status = 200;
    const char* contentType = "text/plain; charset=utf-8";
    std::shared_ptr<const std::string> body;  // never null
    bool isRefusal() const { return status >= 400; }
};

class LeaderboardService {
public:
    using Done = std::function<void(ServiceReply)>;

    LeaderboardService(const BoardDirectory& boards, BoardStore& store, GroupCommitWriter& writer,
                       WriteRateLimiter& limiter, PathLimits limits, std::size_t maxEntriesPerBoard);

    // Calls `done` exactly once, inside this call or later from the writer thread.
    void Handle(std::string_view target, const std::string& clientAddress, Done done);

private:
    void HandleWrite(const std::string& board, Command command, Done done);
    ServiceReply HandleRead(const std::string& board, const Command& command);
    // `version` is the board's version the caller has just read from the store.
    std::shared_ptr<const std::vector<BoardEntry>> SortedBoard(const std::string& board,
                                                               BoardSort sort,
                                                               std::uint64_t version);
    std::shared_ptr<const std::string> RenderedBoard(const std::string& board,
                                                     const ReadBoardCommand& read);
    ServiceReply ReplyForWrite(const std::string& board, const std::optional<ReadBoardCommand>& answerBoard,
                               WriteOutcome outcome);

    const BoardDirectory& boards_;
    BoardStore& store_;
    GroupCommitWriter& writer_;
    WriteRateLimiter& limiter_;
    PathLimits limits_;
    std::size_t maxEntriesPerBoard_;

    struct SortedCache {
        std::uint64_t version;
        std::shared_ptr<const std::vector<BoardEntry>> entries;
    };
    struct BodyCache {
        std::uint64_t version;
        std::shared_ptr<const std::string> body;
    };
    std::mutex cacheMutex_;
    std::map<std::pair<std::string, BoardSort>, SortedCache> sortedCache_;
    std::unordered_map<std::string, BodyCache> bodyCache_;  // bounded, see RenderedBoard
};

ServiceReply MakeTextReply(unsigned status, std::string text);  // text plus a line feed

}  // namespace lb
