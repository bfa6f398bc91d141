/*
 * Answers a request by parsing its target, checking it and then reading the store or queueing a
 * write. Reads are answered before Handle returns; a queued write is answered later on the
 * writer's thread. Sorted entries and rendered bodies are cached under cacheMutex_, each tagged
 * with a board version, and a slot is used only while its version equals the one just asked for. A
 * changed version therefore makes it stale without any explicit clearing.
 */
#include "server/service/LeaderboardService.h"

#include <algorithm>
#include <span>

#include "server/protocol/BoardRendering.h"

namespace lb {
namespace {

constexpr std::size_t kMaxCachedBodies = 1024;

std::shared_ptr<const std::string> SharedText(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

ServiceReply OkReply() {
    // Built once and shared by all OK replies. Request threads and the writer thread may both get
    // here first; C++ guarantees that a function's static is initialised only once.
    static const auto body = SharedText("OK\n");
    return ServiceReply{200, "text/plain; charset=utf-8", body};
}

}  // namespace

ServiceReply MakeTextReply(unsigned status, std::string text) {
    text += '\n';
    return ServiceReply{status, "text/plain; charset=utf-8", SharedText(std::move(text))};
}

LeaderboardService::LeaderboardService(const BoardDirectory& boards, BoardStore& store,
                                       GroupCommitWriter& writer, WriteRateLimiter& limiter,
                                       PathLimits limits, std::size_t maxEntriesPerBoard)
    : boards_(boards),
      store_(store),
      writer_(writer),
      limiter_(limiter),
      limits_(limits),
      maxEntriesPerBoard_(maxEntriesPerBoard) {}

void LeaderboardService::Handle(std::string_view target, const std::string& clientAddress,
                                Done done) {
    ParsedTarget parsed = ParseRequestTarget(target, limits_);
    switch (parsed.kind) {
        case CommandKind::Unknown:
            return done(MakeTextReply(404, "no such path (boards live under /lb/<code>/)"));
        case CommandKind::Health:
            return done(OkReply());
        case CommandKind::Write: {
            // The limiter is asked before the code and the shape are looked at, so writes with a
            // wrong code or bad arguments count against the address too.
            if (!limiter_.TryAcquire(clientAddress, WriteRateLimiter::Clock::now())) {
                return done(MakeTextReply(429, "too many writes from this address; slow down"));
            }
            const std::string* board = boards_.FindByPrivateCode(parsed.code);
            // Comes before the check of parsed.error, so the reason for a malformed command goes
            // only to callers with a known code.
            if (!board) return done(MakeTextReply(404, "unknown board"));
            if (parsed.error) return done(MakeTextReply(400, *parsed.error));
            return HandleWrite(*board, std::move(*parsed.command), std::move(done));
        }
        case CommandKind::Read: {
            // Whoever holds the write code may read too: public clients read with either code.
            const std::string* board = boards_.FindByPublicCode(parsed.code);
            if (!board) board = boards_.FindByPrivateCode(parsed.code);
            if (!board) return done(MakeTextReply(404, "unknown board"));
            if (parsed.error) return done(MakeTextReply(400, *parsed.error));
            ServiceReply reply;
            // Only the read is inside the try. `done` runs after it, so an exception from `done`
            // cannot lead to a second answer.
            try {
                reply = HandleRead(*board, *parsed.command);
            } catch (const StoreError&) {
                reply = MakeTextReply(503, "store unavailable; try again later");
            }
            return done(std::move(reply));
        }
    }
}

void LeaderboardService::HandleWrite(const std::string& board, Command command, Done done) {
    BoardWrite write;
    std::optional<ReadBoardCommand> answerBoard;
    if (auto* add = std::get_if<AddCommand>(&command)) {
        BoardEntry entry;
        entry.name = std::move(add->name);
        entry.score = add->score;
        entry.seconds = add->seconds;
        entry.text = std::move(add->text);
        answerBoard = add->answerBoard;
        write = BoardWrite::Add(board, std::move(entry));
    } else if (auto* remove = std::get_if<DeleteCommand>(&command)) {
        write = BoardWrite::Delete(board, std::move(remove->name));
    } else {
        // Only ClearCommand is left here, because ParseWrite produces no other commands than add,
        // delete and clear.
        write = BoardWrite::Clear(board);
    }
    // `done` is moved into the completion; when Submit refuses, the completion (and so `done`)
    // has not been taken, so keep a copy for that answer.
    auto sharedDone = std::make_shared<Done>(std::move(done));
    // The completion runs after this call has returned, so it holds copies of `board` and
    // `answerBoard`. It also holds `this`: the writer has to be stopped before the service is
    // destroyed.
    const bool queued = writer_.Submit(
        std::move(write), [this, board, answerBoard, sharedDone](WriteOutcome outcome) {
            (*sharedDone)(ReplyForWrite(board, answerBoard, outcome));
        });
    if (!queued) (*sharedDone)(MakeTextReply(503, "server is shutting down; the write was not saved"));
}

// Runs on the writer thread for queued writes, so the time spent reading and rendering an answer
// board delays the next batch.
ServiceReply LeaderboardService::ReplyForWrite(const std::string& board,
                                               const std::optional<ReadBoardCommand>& answerBoard,
                                               WriteOutcome outcome) {
    switch (outcome) {
        case WriteOutcome::StoreFailed:
            return MakeTextReply(503, "store unavailable; the write was not confirmed (sending it again is safe)");
        case WriteOutcome::BoardFull:
            return MakeTextReply(409, "board is full (" + std::to_string(maxEntriesPerBoard_) +
                                          " entries); only names already on it can improve");
        default: break;
    }
    if (!answerBoard) return OkReply();
    try {
        return ServiceReply{200, ContentTypeOf(answerBoard->form), RenderedBoard(board, *answerBoard)};
    } catch (const StoreError&) {
        // The write is committed; only the board could not be read back.
        return OkReply();
    }
}

ServiceReply LeaderboardService::HandleRead(const std::string& board, const Command& command) {
    if (const auto* read = std::get_if<ReadBoardCommand>(&command)) {
        return ServiceReply{200, ContentTypeOf(read->form), RenderedBoard(board, *read)};
    }
    const auto& get = std::get<ReadEntryCommand>(command);
    // Sorted by score whatever the form, so `place` is the index in the default order: the third
    // best name gets 2. The lookup shares its cache slot with default board reads.
    const auto entries = SortedBoard(board, BoardSort::ScoreDescending, store_.BoardVersion(board));
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [&get](const BoardEntry& e) { return e.name == get.name; });
    // None is an empty success (an empty pipe body, a null board in JSON): that is how clients
    // learn that a name is free before they add it.
    const std::size_t place = static_cast<std::size_t>(found - entries->begin());
    // The span points at the element inside the cached vector, so `entries` must stay alive until
    // RenderEntries has returned. For a missing name the span is empty and `place` equals the
    // board's size.
    const std::span<const BoardEntry> shown =
        found == entries->end() ? std::span<const BoardEntry>() : std::span<const BoardEntry>(&*found, 1);
    return ServiceReply{200, ContentTypeOf(get.form),
                        SharedText(RenderEntries(shown, place, get.form, boards_.RootKeyOf(board)))};
}

std::shared_ptr<const std::vector<BoardEntry>> LeaderboardService::SortedBoard(
    const std::string& board, BoardSort sort, std::uint64_t version) {
    // There is one slot per board and sort, so with six sorts this map stays small and needs no
    // cap like that of bodyCache_.
    const auto key = std::make_pair(board, sort);
    {
        std::lock_guard lock(cacheMutex_);
        auto found = sortedCache_.find(key);
        if (found != sortedCache_.end() && found->second.version == version) return found->second.entries;
    }
    // Read outside the lock; two threads may both rebuild after a write, which costs only time.
    std::vector<BoardEntry> entries = store_.ReadBoard(board);
    SortEntries(entries, sort);
    auto shared = std::make_shared<const std::vector<BoardEntry>>(std::move(entries));
    std::lock_guard lock(cacheMutex_);
    SortedCache& slot = sortedCache_[key];
    // A slow thread must not replace newer data: if the slot already holds version 8, a result for
    // 7 goes to its caller but is not stored. The null test covers a slot that operator[] has just
    // created.
    if (!slot.entries || slot.version <= version) slot = SortedCache{version, shared};
    return shared;
}

std::shared_ptr<const std::string> LeaderboardService::RenderedBoard(const std::string& board,
                                                                     const ReadBoardCommand& read) {
    // The version must be read before the entries. If 7 is read and a write makes it 8 before
    // ReadBoard runs, the newer entries are cached as 7 and rebuilt on the next request. In the
    // opposite order, old entries could be cached as 8 and served until the next change.
    const std::uint64_t version = store_.BoardVersion(board);
    std::string key = board;
    key += '\0';
    // The separators keep neighbouring numbers apart: start 1 with count 12 ends in "1:12", start
    // 11 with count 2 in "11:2". A JSON read in default order of the first ten entries ends in
    // "1:0:0:10".
    key += std::to_string(static_cast<int>(read.form)) + ':' + std::to_string(static_cast<int>(read.sort)) +
           ':' + std::to_string(read.start) + ':' + std::to_string(read.count);
    {
        std::lock_guard lock(cacheMutex_);
        auto found = bodyCache_.find(key);
        if (found != bodyCache_.end() && found->second.version == version) return found->second.body;
    }
    // SortedBoard locks cacheMutex_ itself, so the block above has to release it first.
    const auto entries = SortedBoard(board, read.sort, version);
    auto body = SharedText(RenderBoard(*entries, read.form, read.start, read.count, boards_.RootKeyOf(board)));
    std::lock_guard lock(cacheMutex_);
    // Start and count come from the client, so the number of possible keys is practically
    // unbounded and the map needs a cap. Clearing it does not disturb replies still being sent,
    // because they share ownership of their body.
    if (bodyCache_.size() >= kMaxCachedBodies) bodyCache_.clear();  // many pages asked: start over
    BodyCache& slot = bodyCache_[key];
    if (!slot.body || slot.version <= version) slot = BodyCache{version, body};
    return body;
}

}  // namespace lb
