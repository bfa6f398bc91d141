// The key-value store's SQLite file. Sections (search for "// ---"):
//   SQL helpers   the schema, single-value queries, bounded waits, binding
//   opening       statements, opening and checking the file, read-only and locked stores
//   commits       writing a frame's changes, syncing, failures logged once
#include "engine/platform/KeyValueStoreFile.h"

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStoreSetAside.h"
#include "engine/platform/SqliteMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace engine {
namespace {

constexpr std::int64_t kApplicationId = 0x53575256;  // "SWRV" in the file header: this game's store
constexpr std::int64_t kSchemaVersion = 1;

// The value column has no declared type, so SQLite keeps integers as integers and texts as texts.

// --- SQL helpers ---------------------------------------------------------------------------------
std::string CreateSchemaSql() {
    return "CREATE TABLE key_values(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
           "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
           "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Runs a statement that yields at most one row and keeps its first column. SQLITE_OK on success.
int QueryFirstColumn(sqlite3* db, const char* sql, std::string* text, std::int64_t* number) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        if (text != nullptr) {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
            *text = chars != nullptr ? chars : "";
        }
        if (number != nullptr) *number = sqlite3_column_int64(statement.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int ClampedMilliseconds(std::chrono::milliseconds duration) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, std::numeric_limits<int>::max()));
}

int Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC: the text outlives the step; std::string data is never null, so this binds a
    // text and not SQL NULL even when empty.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

struct KeyValueStoreFile::OpenAttempt {
    OpenStatus status = OpenStatus::Unusable;
    std::string reason;  // what went wrong, for the log line
    std::unique_ptr<KeyValueStoreFile> file;  // set when Ready
};

KeyValueStoreFile::KeyValueStoreFile(std::filesystem::path filePath, sqlite3* db,
                                     std::chrono::milliseconds busyTimeout)
    : filePath_(std::move(filePath)), db_(db), busyTimeout_(busyTimeout) {
    if (db_ == nullptr) return;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, ClampedMilliseconds(busyTimeout_));
    // Until the file is known to be ours, closing must not checkpoint a write-ahead log into it:
    // a damaged file is set aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// --- opening -------------------------------------------------------------------------------------
KeyValueStoreFile::~KeyValueStoreFile() {
    FinalizeStatements();
    sqlite3_close(db_);
}

void KeyValueStoreFile::FinalizeStatements() {
    for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &upsert_, &delete_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

int KeyValueStoreFile::PrepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT INTO key_values(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM key_values WHERE key = ?1"},
    };
    for (const auto& [statement, sql] : statements) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) {
            FinalizeStatements();
            return rc;
        }
    }
    return SQLITE_OK;
}

KeyValueStoreFile::OpenStatus KeyValueStoreFile::StatusOf(int sqliteResultCode) {
    switch (sqliteResultCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return OpenStatus::Locked;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return OpenStatus::Damaged;
        case SQLITE_READONLY: return OpenStatus::ReadOnly;  // e.g. a folder where the log cannot be created
        default: return OpenStatus::Unusable;
    }
}

KeyValueStoreFile::OpenAttempt KeyValueStoreFile::TryOpen(const std::filesystem::path& filePath,
                                                          std::chrono::milliseconds busyTimeout,
                                                          StoredValueMap& entries,
                                                          UnreadableEntryMap& unreadable) {
    UsePooledSqliteMemory();  // SQLite's allocator is chosen before its first use
    sqlite3* rawDb = nullptr;
    int rc = sqlite3_open_v2(filePath.c_str(), &rawDb,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    // The file object owns the connection from here on and closes it on every path.
    std::unique_ptr<KeyValueStoreFile> file(new KeyValueStoreFile(filePath, rawDb, busyTimeout));
    sqlite3* db = file->db_;
    const auto failed = [db](int resultCode) {
        return OpenAttempt{StatusOf(resultCode), db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode), {}};
    };
    if (rc != SQLITE_OK) return failed(rc);
    // SQLite falls back to reading a file it may not write, and a transaction that changes nothing
    // succeeds on such a connection: every write of the session would be lost at its first commit.
    if (sqlite3_db_readonly(db, "main") == 1) {
        return {OpenStatus::ReadOnly, "the file cannot be written, only read", {}};
    }

    // Checks first, while nothing has been written: a damaged file must be set aside unchanged.
    std::string quickCheck;
    if ((rc = QueryFirstColumn(db, "PRAGMA quick_check(1)", &quickCheck, nullptr)) != SQLITE_OK) return failed(rc);
    if (quickCheck != "ok") {
        std::replace(quickCheck.begin(), quickCheck.end(), '\n', ' ');  // one log line
        return {OpenStatus::Damaged, "quick check: " + quickCheck, {}};
    }

    std::int64_t applicationId = 0;
    std::int64_t schemaVersion = 0;
    std::int64_t schemaObjectCount = 0;
    if ((rc = QueryFirstColumn(db, "PRAGMA application_id", nullptr, &applicationId)) != SQLITE_OK ||
        (rc = QueryFirstColumn(db, "PRAGMA user_version", nullptr, &schemaVersion)) != SQLITE_OK ||
        (rc = QueryFirstColumn(db, "SELECT count(*) FROM sqlite_schema", nullptr, &schemaObjectCount)) != SQLITE_OK) {
        return failed(rc);
    }
    const bool isNewFile = applicationId == 0 && schemaVersion == 0 && schemaObjectCount == 0;
    if (!isNewFile) {
        if (applicationId != kApplicationId || schemaVersion != kSchemaVersion) {
            return {OpenStatus::Damaged,
                    "not a key-value store of this game: application id " + std::to_string(applicationId) +
                        ", schema version " + std::to_string(schemaVersion),
                    {}};
        }
        if ((rc = file->PrepareStatements()) != SQLITE_OK) {
            return {OpenStatus::Damaged, std::string("unexpected table layout: ") + sqlite3_errmsg(db), {}};
        }
    }

    std::string journalMode;
    if ((rc = QueryFirstColumn(db, "PRAGMA journal_mode = WAL", &journalMode, nullptr)) != SQLITE_OK) return failed(rc);
    if (journalMode != "wal") return {OpenStatus::Unusable, "cannot use a write-ahead log (journal mode " + journalMode + ")", {}};
    if ((rc = Execute(db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return failed(rc);
    const std::string walLimits = "PRAGMA wal_autocheckpoint = " + std::to_string(kWalAutoCheckpointPages) +
                                  "; PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimitBytes);
    if ((rc = Execute(db, walLimits.c_str())) != SQLITE_OK) return failed(rc);

    // A write transaction even when there is nothing to create: proves the file is writable now,
    // rather than at the first commit of the game.
    if ((rc = Execute(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return failed(rc);
    if (isNewFile && (rc = Execute(db, CreateSchemaSql().c_str())) != SQLITE_OK) {
        OpenAttempt attempt = failed(rc);
        Execute(db, "ROLLBACK");
        return attempt;
    }
    if ((rc = Execute(db, "COMMIT")) != SQLITE_OK) {
        OpenAttempt attempt = failed(rc);
        Execute(db, "ROLLBACK");
        return attempt;
    }
    if (isNewFile && (rc = file->PrepareStatements()) != SQLITE_OK) return failed(rc);

    StoredValueMap loaded;
    UnreadableEntryMap left;
    int ignoredEntryCount = 0;
    const auto leaveOut = [&](std::string key, std::string what) {
        ++ignoredEntryCount;
        if (left.size() < kMaxUnreadableEntries) left.emplace(std::move(key), std::move(what));
    };
    {
        sqlite3_stmt* rawSelect = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM key_values", -1, &rawSelect, nullptr);
        Statement select(rawSelect);
        if (rc != SQLITE_OK) return failed(rc);
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            const auto* keyChars = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
            const int valueType = sqlite3_column_type(select.get(), 1);
            if (keyChars == nullptr) {
                ++ignoredEntryCount;
                continue;
            }
            std::string key(keyChars, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
            if (valueType == SQLITE_INTEGER) {
                const std::int64_t number = sqlite3_column_int64(select.get(), 1);
                if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
                    leaveOut(std::move(key), "the integer " + std::to_string(number) + ", outside the 32-bit range");
                    continue;
                }
                loaded.emplace(std::move(key), static_cast<std::int32_t>(number));
            } else if (valueType == SQLITE_TEXT) {
                const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1));
                loaded.emplace(std::move(key), std::string(chars != nullptr ? chars : "", size));
            } else {
                leaveOut(std::move(key), valueType == SQLITE_FLOAT ? "a real number"
                                         : valueType == SQLITE_BLOB ? "a blob"
                                                                    : "no value");
            }
        }
        if (rc != SQLITE_DONE) return failed(rc);
    }
    if (ignoredEntryCount > 0) {
        Log::Warning("store: ignored " + std::to_string(ignoredEntryCount) + " entries of " + filePath.string() +
                     " whose values are neither 32-bit integers nor texts; they stay in the file until overwritten");
    }

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db, 0);  // frame commits never wait; Commit and SyncToDisk set it per call
    entries = std::move(loaded);
    unreadable = std::move(left);
    return {OpenStatus::Ready, {}, std::move(file)};
}

std::unique_ptr<KeyValueStoreFile> KeyValueStoreFile::Open(const std::filesystem::path& filePath,
                                                           std::chrono::milliseconds busyTimeout,
                                                           StoredValueMap& entries,
                                                          UnreadableEntryMap& unreadable) {
    const std::string path = filePath.string();
    const std::string inMemory = "using an in-memory store for this session, nothing will be saved";
    const auto logReadOnly = [&](const std::string& reason) {
        Log::Warning("store: " + path + " is read-only (" + reason + "); " + inMemory +
                     "; make the data folder and the file writable to keep progress");
    };

    // Owned before anything is read: a second game must never load values the first one is changing.
    StoreFileLock lock = StoreFileLock::Acquire(filePath);
    switch (lock.State()) {
        case StoreFileLock::Status::Held: break;
        case StoreFileLock::Status::HeldElsewhere:
            Log::Warning("store: " + path + " is in use by another running game (" + lock.Reason() + "); " +
                         inMemory + "; quit the other game to keep this one's progress");
            return nullptr;
        case StoreFileLock::Status::ReadOnly:
            logReadOnly(lock.Reason());
            return nullptr;
        case StoreFileLock::Status::Unusable:
            Log::Warning("store: cannot open " + path + " (" + lock.Reason() + "); " + inMemory +
                         "; the file is left untouched");
            return nullptr;
        case StoreFileLock::Status::Unsupported:
            Log::Warning("store: cannot lock " + lock.LockFilePath().string() + " (" + lock.Reason() +
                         "); using the store unlocked: another game started on this data folder could overwrite it");
            break;
    }

    OpenAttempt attempt = TryOpen(filePath, busyTimeout, entries, unreadable);
    if (attempt.status == OpenStatus::Ready) attempt.file->ownerLock_ = std::move(lock);
    switch (attempt.status) {
        case OpenStatus::Ready: return std::move(attempt.file);
        case OpenStatus::ReadOnly:
            logReadOnly(attempt.reason);
            return nullptr;
        case OpenStatus::Locked:
            Log::Warning("store: " + path + " is locked by another process (" + attempt.reason + "); " + inMemory +
                         "; the file is left untouched");
            return nullptr;
        case OpenStatus::Unusable:
            Log::Warning("store: cannot open " + path + " (" + attempt.reason + "); " + inMemory +
                         "; the file is left untouched");
            return nullptr;
        case OpenStatus::Damaged: break;
    }

    attempt.file.reset();  // close the damaged file before moving it
    const SetAsideResult aside = SetDamagedStoreFileAside(filePath);
    if (!aside.error.empty()) {
        Log::Warning("store: " + path + " is damaged (" + attempt.reason + ") and could not be set aside (" +
                     aside.error + "); " + inMemory);
        return nullptr;
    }
    OpenAttempt fresh = TryOpen(filePath, busyTimeout, entries, unreadable);
    if (fresh.status != OpenStatus::Ready) {
        Log::Warning("store: " + path + " was damaged (" + attempt.reason + ") and was moved to " +
                     aside.asidePath.string() + ", but a new store could not be created (" + fresh.reason + "); " +
                     inMemory);
        return nullptr;
    }
    Log::Warning("store: " + path + " was damaged (" + attempt.reason + "); moved it to " + aside.asidePath.string() +
                 " and started a new empty store");
    fresh.file->ownerLock_ = std::move(lock);
    return std::move(fresh.file);
}

// --- commits -------------------------------------------------------------------------------------
bool KeyValueStoreFile::RunStatement(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool KeyValueStoreFile::Commit(const ChangedKeySet& changedKeys, const StoredValueMap& entries, BusyWait busyWait) {
    sqlite3_busy_timeout(db_, busyWait == BusyWait::None ? 0 : ClampedMilliseconds(busyTimeout_));
    bool isWritten = RunStatement(begin_);
    for (auto key = changedKeys.begin(); isWritten && key != changedKeys.end(); ++key) {
        const std::string_view keyText = *key;
        const auto entry = entries.find(keyText);
        if (entry == entries.end()) {
            BindText(delete_, 1, keyText);
            isWritten = RunStatement(delete_);
            continue;
        }
        BindText(upsert_, 1, keyText);
        if (const auto* number = std::get_if<std::int32_t>(&entry->second)) {
            sqlite3_bind_int(upsert_, 2, *number);
        } else {
            BindText(upsert_, 2, std::get<std::string>(entry->second));
        }
        isWritten = RunStatement(upsert_);
    }
    if (isWritten) isWritten = RunStatement(commit_);
    sqlite3_busy_timeout(db_, 0);

    if (!isWritten) {
        const std::string reason = sqlite3_errmsg(db_);
        if (sqlite3_get_autocommit(db_) == 0) RunStatement(rollback_);
        LogFailureOnce("could not write " + std::to_string(changedKeys.size()) + " changed keys to " +
                       filePath_.string() + " (" + reason + "); keeping them to retry at the next commit");
        return false;
    }
    if (isFailureLogged_) {
        Log::Info("store: writing to " + filePath_.string() + " works again; the kept changes are saved");
        isFailureLogged_ = false;
    }
    return true;
}

bool KeyValueStoreFile::SyncToDisk() {
    // With synchronous=NORMAL a checkpoint syncs the log before copying it into the database and
    // the database after: a complete one leaves every commit on disk.
    sqlite3_busy_timeout(db_, ClampedMilliseconds(busyTimeout_));
    int logFrameCount = 0;
    int checkpointedFrameCount = 0;
    // TRUNCATE: a full checkpoint that also empties the log file once every frame is copied.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrameCount, &checkpointedFrameCount);
    sqlite3_busy_timeout(db_, 0);
    // Busy with every frame copied: a reader keeps the log from being emptied, but all is on disk.
    const bool isCopied = (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY) && logFrameCount >= 0 &&
                          checkpointedFrameCount >= logFrameCount;
    if (isCopied) return true;
    const std::string reason = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "another process is reading it";
    Log::Warning("store: could not sync " + filePath_.string() + " to disk (" + reason +
                 "); the changes are committed and a later save will sync them");
    return false;
}

void KeyValueStoreFile::LogFailureOnce(std::string_view what) {
    if (isFailureLogged_) return;
    isFailureLogged_ = true;
    Log::Warning("store: " + std::string(what));
}

}  // namespace engine
