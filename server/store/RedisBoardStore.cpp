/*
 * Maps the store's operations to Redis commands sent through hiredis. Commit queues one Lua script
 * call per write on the writer connection, then reads the replies in the same order to fill in the
 * outcomes. Reads borrow a connection from a pool, give it back after a usable reply and free it
 * after a failure. BoardVersion answers from a short-lived cache that Commit invalidates;
 * localCommits_ lets a version read notice that a commit finished while it was waiting.
 */
#include "server/store/RedisBoardStore.h"

#include <charconv>
#include <chrono>
#include <memory>

namespace lb {
namespace {

// KEYS: scores (sorted set), entries (hash), sequence counter, version counter.
// ARGV: name, score, packed entry without its sequence, max entries.
constexpr const char* kAddScript = R"lua(
local old = redis.call('ZSCORE', KEYS[1], ARGV[1])
if old then
  if tonumber(ARGV[2]) <= tonumber(old) then return 'kept' end
elseif redis.call('ZCARD', KEYS[1]) >= tonumber(ARGV[4]) then
  return 'full'
end
local sequence = redis.call('INCR', KEYS[3])
redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
redis.call('HSET', KEYS[2], ARGV[1], sequence .. '|' .. ARGV[3])
redis.call('INCR', KEYS[4])
if old then return 'raised' end
return 'added'
)lua";

// The early return leaves the version counter alone, so deleting an absent name does not
// invalidate answers rendered from the board.
constexpr const char* kDeleteScript = R"lua(
if redis.call('ZREM', KEYS[1], ARGV[1]) == 0 then return 'missing' end
redis.call('HDEL', KEYS[2], ARGV[1])
redis.call('INCR', KEYS[4])
return 'deleted'
)lua";

// The sequence counter survives a clear, so later entries continue the numbering. The version
// counter must survive too: restarting it could repeat a version that callers have already seen.
constexpr const char* kClearScript = R"lua(
redis.call('DEL', KEYS[1], KEYS[2])
redis.call('INCR', KEYS[4])
return 'cleared'
)lua";

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// KeyOf("abc", "scores") gives "swerve-lb:{abc}:scores"; Redis Cluster hashes only the part in
// braces, which is the same for all roles of a board.
std::string KeyOf(const std::string& board, const char* role) {
    return "swerve-lb:{" + board + "}:" + role;  // one hash tag per board: one cluster slot
}

// sequence|score|seconds|date|text (text last: it may not hold a bar, but stays unsplit anyway)
bool UnpackEntry(std::string name, std::string_view packed, BoardEntry& entry) {
    // "7|1200|95|1700000000|good run" gives sequence 7, score 1200, seconds 95, date 1700000000
    // and the text "good run". The add script puts the sequence in front; Commit packs the rest.
    std::int64_t numbers[4] = {};
    for (std::int64_t& number : numbers) {
        const std::size_t bar = packed.find('|');
        if (bar == std::string_view::npos) return false;
        const auto [stop, error] = std::from_chars(packed.data(), packed.data() + bar, number);
        // The number must fill its whole field, so an empty field or "12x" rejects the entry. The
        // output is written only after all four numbers have parsed.
        if (error != std::errc() || stop != packed.data() + bar) return false;
        packed.remove_prefix(bar + 1);
    }
    entry.name = std::move(name);
    entry.sequence = numbers[0];
    entry.score = static_cast<std::int32_t>(numbers[1]);
    entry.seconds = static_cast<std::int32_t>(numbers[2]);
    entry.dateUnixSeconds = numbers[3];
    entry.text = std::string(packed);
    return true;
}

// Frees the connection (its state is unknown after a failed command) and throws.
[[noreturn]] void DropAndThrow(redisContext* context, const std::string& doing) {
    // The text is copied first because errstr lives inside the context that the next line frees. A
    // zero err means the transport worked but the reply had the wrong type.
    const std::string reason = context->err ? context->errstr : "unexpected reply";
    redisFree(context);
    throw StoreError("store: redis " + doing + " failed: " + reason);
}

}  // namespace

RedisBoardStore::RedisBoardStore(std::string host, int port, const StoreSettings& settings)
    : host_(std::move(host)), port_(port), settings_(settings) {
    // Connecting here makes an unreachable server fail the construction instead of the first
    // commit.
    writer_ = Connect();
}

RedisBoardStore::~RedisBoardStore() {
    // Covers only connections lying in the pool; one still borrowed by a read is not in this list,
    // so reads must have ended before destruction.
    for (redisContext* reader : idleReaders_) redisFree(reader);
    if (writer_) redisFree(writer_);
}

redisContext* RedisBoardStore::Connect() const {
    const timeval connectTimeout{2, 0};
    redisContext* context = redisConnectWithTimeout(host_.c_str(), port_, connectTimeout);
    // hiredis reports failure in two ways: a null context when allocation fails, or a context with
    // err set, which still has to be freed.
    if (!context || context->err) {
        const std::string reason = context ? context->errstr : "out of memory";
        if (context) redisFree(context);
        throw StoreError("store: cannot reach redis at " + host_ + ":" + std::to_string(port_) +
                         ": " + reason + " (is redis-server running there?)");
    }
    // Limits each blocking send or receive to five seconds, so a server that stops answering
    // surfaces as an error rather than a hang.
    const timeval commandTimeout{5, 0};
    redisSetTimeout(context, commandTimeout);
    return context;
}

redisContext* RedisBoardStore::TakeReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            redisContext* reader = idleReaders_.back();
            idleReaders_.pop_back();
            return reader;
        }
    }
    // Connecting happens after the lock is released, so a slow connect does not hold up threads
    // that could take or return an idle connection.
    return Connect();
}

void RedisBoardStore::ReturnReader(redisContext* context) {
    std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(context);
}

std::vector<WriteOutcome> RedisBoardStore::Commit(const std::vector<BoardWrite>& writes) {
    // Starting from StoreFailed means that a write without a recognised reply is never
    // acknowledged.
    std::vector<WriteOutcome> outcomes(writes.size(), WriteOutcome::StoreFailed);
    if (!writer_) {
        try {
            writer_ = Connect();
        } catch (const StoreError&) {
            return outcomes;
        }
    }
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const std::string maxEntries = std::to_string(settings_.maxEntriesPerBoard);
    for (const BoardWrite& write : writes) {
        // The order must match KEYS[1] to KEYS[4] in the scripts, which address the keys by
        // position.
        const std::string keys[4] = {KeyOf(write.board, "scores"), KeyOf(write.board, "entries"),
                                     KeyOf(write.board, "sequence"), KeyOf(write.board, "version")};
        std::vector<std::string> args;
        switch (write.kind) {
            case BoardWrite::Kind::Add: {
                const BoardEntry& e = write.entry;
                const std::string packed = std::to_string(e.score) + '|' + std::to_string(e.seconds) +
                                           '|' + std::to_string(now) + '|' + e.text;
                // "4" tells EVAL how many of the following arguments are keys; the remaining ones
                // become ARGV[1] to ARGV[4].
                args = {"EVAL", kAddScript, "4", keys[0], keys[1], keys[2], keys[3],
                        e.name, std::to_string(e.score), packed, maxEntries};
                break;
            }
            case BoardWrite::Kind::Delete:
                args = {"EVAL", kDeleteScript, "4", keys[0], keys[1], keys[2], keys[3],
                        write.entry.name};
                break;
            case BoardWrite::Kind::Clear:
                args = {"EVAL", kClearScript, "4", keys[0], keys[1], keys[2], keys[3]};
                break;
        }
        // Explicit lengths let names and texts hold spaces or zero bytes. The pointers refer to
        // args, which may go out of scope after the append because hiredis formats the command
        // into its own output buffer.
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        redisAppendCommandArgv(writer_, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        void* raw = nullptr;
        // The first call flushes the queued commands. Redis answers a pipeline in order, so reply
        // i belongs to writes[i].
        if (redisGetReply(writer_, &raw) != REDIS_OK) {
            // The connection is broken: the rest of the batch stays StoreFailed.
            redisFree(writer_);
            writer_ = nullptr;
            break;
        }
        const Reply reply(static_cast<redisReply*>(raw));
        // An error reply fails just its own write; the loop goes on, since the remaining replies
        // must still be taken off the connection to stay aligned.
        if (reply->type != REDIS_REPLY_STATUS && reply->type != REDIS_REPLY_STRING) continue;
        const std::string_view answer(reply->str, reply->len);
        if (answer == "added") outcomes[i] = WriteOutcome::Added;
        else if (answer == "raised") outcomes[i] = WriteOutcome::Raised;
        else if (answer == "kept") outcomes[i] = WriteOutcome::Kept;
        else if (answer == "full") outcomes[i] = WriteOutcome::BoardFull;
        else if (answer == "deleted") outcomes[i] = WriteOutcome::Deleted;
        else if (answer == "missing") outcomes[i] = WriteOutcome::NotFound;
        else if (answer == "cleared") outcomes[i] = WriteOutcome::Cleared;
    }
    std::lock_guard lock(knownVersionsMutex_);
    // Failed writes drop their board's version too: when the connection breaks, Redis may have run
    // a script whose reply never arrived.
    for (const BoardWrite& write : writes) knownVersions_.erase(write.board);
    ++localCommits_;
    return outcomes;
}

std::vector<BoardEntry> RedisBoardStore::ReadBoard(const std::string& board) {
    redisContext* reader = TakeReader();
    const std::string key = KeyOf(board, "entries");
    const char* argv[] = {"HGETALL", key.c_str()};
    const std::size_t lengths[] = {7, key.size()};
    const Reply reply(static_cast<redisReply*>(redisCommandArgv(reader, 2, argv, lengths)));
    if (!reply || reply->type != REDIS_REPLY_ARRAY) {
        DropAndThrow(reader, "read of a board");
    }
    // The connection can go back before the entries are decoded, because the reply owns its
    // memory.
    ReturnReader(reader);
    std::vector<BoardEntry> entries;
    entries.reserve(reply->elements / 2);
    // HGETALL returns a flat list of name, packed, name, packed, so 6 elements are 3 entries.
    // Values that do not unpack are left out of the result.
    for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
        const redisReply* name = reply->element[i];
        const redisReply* packed = reply->element[i + 1];
        BoardEntry entry;
        if (UnpackEntry(std::string(name->str, name->len), std::string_view(packed->str, packed->len),
                        entry)) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::uint64_t RedisBoardStore::BoardVersion(const std::string& board) {
    const auto now = std::chrono::steady_clock::now();
    const auto recheck = std::chrono::duration<double>(settings_.versionRecheckSeconds);
    std::uint64_t commitsBefore = 0;
    {
        std::lock_guard lock(knownVersionsMutex_);
        auto known = knownVersions_.find(board);
        if (known != knownVersions_.end() && now - known->second.readAt < recheck) {
            return known->second.version;
        }
        // Noted under the same lock as the cache miss; the comparison after the round trip shows
        // whether a commit finished in between.
        commitsBefore = localCommits_;
    }
    redisContext* reader = TakeReader();
    const std::string key = KeyOf(board, "version");
    const char* argv[] = {"GET", key.c_str()};
    const std::size_t lengths[] = {3, key.size()};
    const Reply reply(static_cast<redisReply*>(redisCommandArgv(reader, 2, argv, lengths)));
    // Nil means the version key does not exist yet, as on a board never changed, and is reported
    // as version 0.
    if (!reply || (reply->type != REDIS_REPLY_STRING && reply->type != REDIS_REPLY_NIL)) {
        DropAndThrow(reader, "read of a board version");
    }
    ReturnReader(reader);
    std::uint64_t version = 0;
    if (reply->type == REDIS_REPLY_STRING) std::from_chars(reply->str, reply->str + reply->len, version);
    std::lock_guard lock(knownVersionsMutex_);
    // If the count was 4 at the miss and is 5 now, the version read may predate that commit: it is
    // returned but not cached. The stored time is the one from before the round trip, so waiting
    // counts towards the entry's age.
    if (localCommits_ == commitsBefore) knownVersions_[board] = KnownVersion{version, now};
    return version;
}

}  // namespace lb
