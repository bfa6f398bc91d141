#pragma once
// The embedded store: one SQLite file in WAL mode. A commit is one transaction with
// synchronous=FULL, so an acknowledged write survives a crash of the process and of the machine.
// Readers use their own connections and never wait for the writer. Checkpoints (copying the
// WAL back into the database file) run on a thread of their own, so that a commit never pays
// for one and write latency stays flat as the file grows.
//
// One process owns the file: board versions are counted in memory.

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/store/BoardStore.h"

namespace lb {

class SqliteBoardStore final : public BoardStore {
public:
    SqliteBoardStore(const std::string& path, const StoreSettings& settings);  // throws StoreError
    ~SqliteBoardStore() override;
    SqliteBoardStore(const SqliteBoardStore&) = delete;
    SqliteBoardStore& operator=(const SqliteBoardStore&) = delete;

    std::vector<WriteOutcome> Commit(const std::vector<BoardWrite>& writes) override;
    std::vector<BoardEntry> ReadBoard(const std::string& board) override;
    std::uint64_t BoardVersion(const std::string& board) override;
    const char* KindName() const override { return "sqlite"; }

private:
    struct Statements;
    sqlite3* OpenConnection() const;
    WriteOutcome Apply(const BoardWrite& write, std::int64_t nowUnixSeconds);
    std::size_t EntryCount(const std::string& board);

    std::string path_;
    StoreSettings settings_;
    sqlite3* writer_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::int64_t nextSequence_ = 1;
    std::unordered_map<std::string, std::size_t> entryCounts_;  // writer thread only

    std::mutex readersMutex_;
    std::vector<sqlite3*> idleReaders_;

    std::mutex versionsMutex_;
    std::map<std::string, std::uint64_t> versions_;

    void RunCheckpoints();
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWakeUp_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

}  // namespace lb
