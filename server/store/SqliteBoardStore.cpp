/*
 * Keeps all boards in one SQLite table. Commit runs a batch as a single transaction on the writer
 * connection, with Apply deciding each write through statements prepared once; entry counts and
 * the next sequence number are held in memory and reset when a batch fails. ReadBoard uses pooled
 * connections of its own, which WAL mode lets read while a commit runs. A background thread copies
 * the WAL into the database file through a further connection. Board versions live in memory only,
 * under their own mutex.
 */
#include "server/store/SqliteBoardStore.h"

#include <chrono>

namespace lb {
namespace {

// The primary key keeps a name unique on its board, and the upsert's INSERT OR REPLACE depends on
// it. WITHOUT ROWID stores the rows in key order, so the entries of one board lie together.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    "  board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
    "  seconds INTEGER NOT NULL, text TEXT NOT NULL, date INTEGER NOT NULL,"
    "  sequence INTEGER NOT NULL, PRIMARY KEY(board, name)) WITHOUT ROWID;";

[[noreturn]] void Fail(sqlite3* db, const std::string& doing) {
    throw StoreError("store: sqlite " + doing + " failed: " +
                     (db ? sqlite3_errmsg(db) : "out of memory"));
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before sqlite3_free, since it belongs to SQLite.
        const std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw StoreError(std::string("store: sqlite '") + sql + "' failed: " + reason);
    }
}

// Prepared statement owned by RAII; reset after each use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // The persistent flag tells SQLite that the statement will be kept and reused for long.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) !=
            SQLITE_OK) {
            Fail(db, "prepare");
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive the call.
        // Parameter indexes start at 1, while the column indexes of Int and Text start at 0.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    bool Step() {  // true while a row is available
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    void Reset() {
        sqlite3_reset(statement_);
        // sqlite3_reset keeps the bound values, so they are cleared separately; otherwise a
        // forgotten Bind would silently reuse the value of the previous write.
        sqlite3_clear_bindings(statement_);
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        // The byte count is taken after the text call, so it describes the UTF-8 form, and it
        // preserves zero bytes inside the text.
        return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement on every way out of a scope, also when a step throws.
struct ResetOnExit {
    Statement& statement;
    ~ResetOnExit() { statement.Reset(); }
};

}  // namespace

// The statements belong to the writer connection and must be finalized before it closes, because
// sqlite3_close refuses while any are left. BEGIN IMMEDIATE takes the write lock at once, so a
// lock conflict shows before a write has been applied rather than in the middle of a batch.
struct SqliteBoardStore::Statements {
    explicit Statements(sqlite3* db)
        : begin(db, "BEGIN IMMEDIATE"),
          commit(db, "COMMIT"),
          rollback(db, "ROLLBACK"),
          findScore(db, "SELECT score FROM entries WHERE board = ?1 AND name = ?2"),
          upsert(db,
                 "INSERT OR REPLACE INTO entries(board, name, score, seconds, text, date, sequence)"
                 " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
          remove(db, "DELETE FROM entries WHERE board = ?1 AND name = ?2"),
          clear(db, "DELETE FROM entries WHERE board = ?1"),
          count(db, "SELECT COUNT(*) FROM entries WHERE board = ?1") {}
    Statement begin, commit, rollback, findScore, upsert, remove, clear, count;
};

sqlite3* SqliteBoardStore::OpenConnection() const {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of a connection, so one connection must never be used
    // by two threads at a time. The writer, the checkpointer and each borrowed reader therefore
    // have separate ones.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open usually still yields a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        throw StoreError("store: cannot open sqlite file " + path_ + ": " + reason +
                         " (check that its folder exists and is writable)");
    }
    // Waits up to 5000 ms for a lock held by another connection before a step fails as busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

SqliteBoardStore::SqliteBoardStore(const std::string& path, const StoreSettings& settings)
    : path_(path), settings_(settings) {
    writer_ = OpenConnection();
    try {
        Exec(writer_, "PRAGMA journal_mode=WAL");
        // In WAL mode, FULL syncs the log at each commit, so an acknowledged batch is meant to
        // survive a power loss as well as a crash.
        Exec(writer_, "PRAGMA synchronous=FULL");
        Exec(writer_, "PRAGMA wal_autocheckpoint=0");  // RunCheckpoints does it off the commit path
        Exec(writer_, kSchema);
        statements_ = std::make_unique<Statements>(writer_);
        Statement maxSequence(writer_, "SELECT COALESCE(MAX(sequence), 0) FROM entries");
        maxSequence.Step();
        // Numbering resumes above the highest stored value and is shared by all boards: an empty
        // table gives 1, a maximum of 41 gives 42.
        nextSequence_ = maxSequence.Int(0) + 1;
    } catch (...) {
        // The destructor does not run when a constructor throws, so the statements and then the
        // connection are released by hand.
        statements_.reset();
        sqlite3_close(writer_);
        throw;
    }
    // Started last, when the database is in WAL mode and no later step of the constructor can
    // throw with the thread running.
    checkpointer_ = std::thread([this] { RunCheckpoints(); });
}

void SqliteBoardStore::RunCheckpoints() {
    sqlite3* db = nullptr;
    try {
        db = OpenConnection();
    } catch (const StoreError&) {
        return;  // the WAL then grows until the last connection closes and checkpoints it
    }
    std::unique_lock lock(checkpointMutex_);
    // Tested with the mutex held. If the destructor signals during a checkpoint, nobody is waiting
    // and the notification is lost, but this test still sees the flag.
    while (!stopping_) {
        checkpointWakeUp_.wait_for(lock, std::chrono::milliseconds(250));
        if (stopping_) break;
        // Released during the file work so that the destructor can set the flag without waiting
        // for the mutex; its join still waits for the checkpoint to finish.
        lock.unlock();
        // PASSIVE never blocks the writer or the readers; it copies what it can.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

SqliteBoardStore::~SqliteBoardStore() {
    {
        std::lock_guard lock(checkpointMutex_);
        // Set under the mutex so that it cannot slip in between the thread's test and its wait,
        // which would delay the stop by a full wait period.
        stopping_ = true;
    }
    checkpointWakeUp_.notify_one();
    if (checkpointer_.joinable()) checkpointer_.join();
    // The checkpointer has closed its own connection by the time join returns. Statements go
    // before the writer they belong to, and the readers before it too, so that the writer is the
    // last to close.
    statements_.reset();
    for (sqlite3* reader : idleReaders_) sqlite3_close(reader);
    sqlite3_close(writer_);  // the last connection checkpoints the WAL into the file
}

std::size_t SqliteBoardStore::EntryCount(const std::string& board) {
    auto found = entryCounts_.find(board);
    if (found != entryCounts_.end()) return found->second;
    Statement& count = statements_->count;
    ResetOnExit reset{count};
    // COUNT(*) without grouping yields exactly one row, also for an unknown board, so the result
    // of Step needs no test.
    count.Bind(1, board).Step();
    const auto entries = static_cast<std::size_t>(count.Int(0));
    entryCounts_.emplace(board, entries);
    return entries;
}

// Runs inside the transaction opened by Commit. A failing step throws StoreError, which makes
// Commit undo the whole batch, not just this write.
WriteOutcome SqliteBoardStore::Apply(const BoardWrite& write, std::int64_t nowUnixSeconds) {
    Statements& s = *statements_;
    switch (write.kind) {
        case BoardWrite::Kind::Clear: {
            ResetOnExit reset{s.clear};
            s.clear.Bind(1, write.board).Step();
            entryCounts_[write.board] = 0;
            return WriteOutcome::Cleared;
        }
        case BoardWrite::Kind::Delete: {
            ResetOnExit reset{s.remove};
            s.remove.Bind(1, write.board).Bind(2, write.entry.name).Step();
            // Reports the rows removed by the delete just stepped; zero means the name was not on
            // the board.
            if (sqlite3_changes(writer_) == 0) return WriteOutcome::NotFound;
            --entryCounts_[write.board];
            return WriteOutcome::Deleted;
        }
        case BoardWrite::Kind::Add: break;
    }
    const std::size_t entries = EntryCount(write.board);
    bool exists = false;
    {
        ResetOnExit reset{s.findScore};
        if (s.findScore.Bind(1, write.board).Bind(2, write.entry.name).Step()) {
            exists = true;
            // An equal score is kept as well: with 1200 stored, sending 1200 changes nothing and
            // 1201 replaces the entry. Returning from here still resets the select through the
            // guard.
            if (write.entry.score <= s.findScore.Int(0)) return WriteOutcome::Kept;
        }
    }
    // The cap concerns new names only; a player already on a full board can still raise a score.
    if (!exists && entries >= settings_.maxEntriesPerBoard) return WriteOutcome::BoardFull;
    {
        ResetOnExit reset{s.upsert};
        // Replacing writes the complete row, so seconds, text and date follow the new score. A
        // raise also takes a fresh sequence number and so ranks behind entries that reached the
        // same score earlier.
        s.upsert.Bind(1, write.board)
            .Bind(2, write.entry.name)
            .Bind(3, std::int64_t{write.entry.score})
            .Bind(4, std::int64_t{write.entry.seconds})
            .Bind(5, write.entry.text)
            .Bind(6, nowUnixSeconds)
            .Bind(7, nextSequence_++);
        s.upsert.Step();
    }
    if (!exists) ++entryCounts_[write.board];
    return exists ? WriteOutcome::Raised : WriteOutcome::Added;
}

std::vector<WriteOutcome> SqliteBoardStore::Commit(const std::vector<BoardWrite>& writes) {
    std::vector<WriteOutcome> outcomes;
    outcomes.reserve(writes.size());
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // Remembered so that the numbers handed out by a failed batch can be used again.
    const std::int64_t sequenceBefore = nextSequence_;
    try {
        {
            ResetOnExit reset{statements_->begin};
            statements_->begin.Step();
        }
        for (const BoardWrite& write : writes) outcomes.push_back(Apply(write, now));
        ResetOnExit reset{statements_->commit};
        statements_->commit.Step();
    } catch (const StoreError&) {
        // Autocommit is off only while a transaction is open. If BEGIN failed, or SQLite has
        // already rolled back by itself, there is nothing to undo and a ROLLBACK would be an
        // error.
        if (!sqlite3_get_autocommit(writer_)) {
            statements_->rollback.Step();
            statements_->rollback.Reset();
        }
        // The in-memory counts and sequence followed the rolled-back writes: start over.
        entryCounts_.clear();
        nextSequence_ = sequenceBefore;
        return std::vector<WriteOutcome>(writes.size(), WriteOutcome::StoreFailed);
    }
    // Versions move only after COMMIT succeeded, so a reader that sees a new version finds the new
    // entries. Each changing write adds one: Added, Kept and Raised on a board at version 3 leave
    // it at 5.
    std::lock_guard lock(versionsMutex_);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (outcomes[i] != WriteOutcome::Kept && outcomes[i] != WriteOutcome::NotFound &&
            outcomes[i] != WriteOutcome::BoardFull) {
            ++versions_[writes[i].board];
        }
    }
    return outcomes;
}

std::vector<BoardEntry> SqliteBoardStore::ReadBoard(const std::string& board) {
    sqlite3* reader = nullptr;
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            reader = idleReaders_.back();
            idleReaders_.pop_back();
        }
    }
    // Opened outside the lock, so other readers are not held up. The pool grows to the largest
    // number of simultaneous reads.
    if (!reader) reader = OpenConnection();
    std::vector<BoardEntry> entries;
    try {
        // Declared inside the try block so that it is finalized before the connection is closed by
        // the handler or returned to the pool.
        Statement select(reader,
                         "SELECT name, score, seconds, text, date, sequence FROM entries"
                         " WHERE board = ?1");
        select.Bind(1, board);
        while (select.Step()) {
            BoardEntry entry;
            entry.name = select.Text(0);
            entry.score = static_cast<std::int32_t>(select.Int(1));
            entry.seconds = static_cast<std::int32_t>(select.Int(2));
            entry.text = select.Text(3);
            entry.dateUnixSeconds = select.Int(4);
            entry.sequence = select.Int(5);
            entries.push_back(std::move(entry));
        }
    } catch (...) {
        sqlite3_close(reader);
        throw;
    }
    std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(reader);
    return entries;
}

std::uint64_t SqliteBoardStore::BoardVersion(const std::string& board) {
    std::lock_guard lock(versionsMutex_);
    auto found = versions_.find(board);
    // Counts start at 0 in each process and are not stored, so a version can be compared only with
    // others from the same run.
    return found == versions_.end() ? 0 : found->second;
}

}  // namespace lb
