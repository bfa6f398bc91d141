/*
 * Queues writes from many threads and commits them in batches on one thread of its own. Submit
 * appends a write and its completion to two vectors kept in step under mutex_; Run moves a batch
 * off the front, commits it without the lock and hands each completion the outcome at its index.
 * Stop bars new writes, lets Run empty the queue and joins it.
 */
#include "server/service/GroupCommitWriter.h"

#include <algorithm>

namespace lb {

// A batch size of 0 becomes 1; otherwise Run would take nothing from a filled queue and spin.
GroupCommitWriter::GroupCommitWriter(BoardStore& store, std::size_t maxBatchWrites)
    : store_(store), maxBatchWrites_(std::max<std::size_t>(1, maxBatchWrites)) {
    thread_ = std::thread([this] { Run(); });
}

GroupCommitWriter::~GroupCommitWriter() { Stop(); }

bool GroupCommitWriter::Submit(BoardWrite write, Completion completion) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        pendingWrites_.push_back(std::move(write));
        pendingCompletions_.push_back(std::move(completion));
    }
    wakeUp_.notify_one();
    return true;
}

void GroupCommitWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeUp_.notify_one();
    // The joinable test lets the destructor call Stop again after an explicit call. A completion
    // must not call Stop, since the thread would then join itself.
    if (thread_.joinable()) thread_.join();
}

void GroupCommitWriter::Run() {
    std::vector<BoardWrite> writes;
    std::vector<Completion> completions;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wakeUp_.wait(lock, [this] { return stopping_ || !pendingWrites_.empty(); });
            if (pendingWrites_.empty()) return;  // stopping, and everything is committed
            const std::size_t take = std::min(maxBatchWrites_, pendingWrites_.size());
            writes.assign(std::make_move_iterator(pendingWrites_.begin()),
                          std::make_move_iterator(pendingWrites_.begin() + static_cast<std::ptrdiff_t>(take)));
            completions.assign(std::make_move_iterator(pendingCompletions_.begin()),
                               std::make_move_iterator(pendingCompletions_.begin() + static_cast<std::ptrdiff_t>(take)));
            pendingWrites_.erase(pendingWrites_.begin(), pendingWrites_.begin() + static_cast<std::ptrdiff_t>(take));
            pendingCompletions_.erase(pendingCompletions_.begin(),
                                      pendingCompletions_.begin() + static_cast<std::ptrdiff_t>(take));
        }
        const std::vector<WriteOutcome> outcomes = store_.Commit(writes);
        for (std::size_t i = 0; i < completions.size(); ++i) {
            // If the store returns too few outcomes, the remaining writes count as failed, so
            // their callers still get an answer.
            completions[i](i < outcomes.size() ? outcomes[i] : WriteOutcome::StoreFailed);
        }
        writes.clear();
        completions.clear();
    }
}

}  // namespace lb
