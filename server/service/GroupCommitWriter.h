#pragma once
// Gathers the writes of many requests into one store commit (group commit). While one batch is
// being committed the next one fills up, so the cost of a commit (an fsync for SQLite, a round
// trip for Redis) is shared by every write that arrived meanwhile. Each write's completion runs
// on the writer thread after its batch has been committed, with that write's outcome.
//
//   lb::GroupCommitWriter writer(store);
//   writer.Submit(lb::BoardWrite::Add(board, entry), [](lb::WriteOutcome outcome) { ... });
//   writer.Stop();  // commits everything submitted so far, then joins the thread

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/BoardStore.h"

namespace lb {

class GroupCommitWriter {
public:
    using Completion = std::function<void(WriteOutcome)>;

    explicit GroupCommitWriter(BoardStore& store, std::size_t maxBatchWrites = 4096);
    ~GroupCommitWriter();  // Stop()
    GroupCommitWriter(const GroupCommitWriter&) = delete;
    GroupCommitWriter& operator=(const GroupCommitWriter&) = delete;

    // Queues the write; false (completion not kept) once Stop() has begun.
    bool Submit(BoardWrite write, Completion completion);
    void Stop();

private:
    void Run();

    BoardStore& store_;
    std::size_t maxBatchWrites_;
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::vector<BoardWrite> pendingWrites_;
    std::vector<Completion> pendingCompletions_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lb
