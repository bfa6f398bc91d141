/*
 * Checks that a writer gathers queued writes into shared commits and that stopping it drains the
 * queue. Submit hands over a write with a callback, the store's Commit receives a batch, and each
 * callback gets one outcome. The store sleeps in Commit so that submissions pile up behind it, and
 * its recorded batch sizes show how they were grouped. The tests read those sizes without the
 * lock, which relies on Stop having ended the commits.
 */
#include "server/service/GroupCommitWriter.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace lb {
namespace {

// Records batch sizes; each commit takes a while, as an fsync would.
class SlowRecordingStore final : public BoardStore {
public:
    std::vector<WriteOutcome> Commit(const std::vector<BoardWrite>& writes) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard lock(mutex);
        batchSizes.push_back(writes.size());
        // One outcome per write, so the result has the same length as the batch.
        return std::vector<WriteOutcome>(writes.size(), WriteOutcome::Added);
    }
    std::vector<BoardEntry> ReadBoard(const std::string&) override { return {}; }
    std::uint64_t BoardVersion(const std::string&) override { return 0; }
    const char* KindName() const override { return "test"; }

    std::mutex mutex;
    std::vector<std::size_t> batchSizes;
};

TEST(GroupCommitWriter, writes_arriving_during_a_commit_share_the_next_commit) {
    SlowRecordingStore store;
    std::atomic<int> completed{0};
    {
        GroupCommitWriter writer(store);
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(writer.Submit(BoardWrite::Clear("b"), [&](WriteOutcome outcome) {
                EXPECT_EQ(outcome, WriteOutcome::Added);
                ++completed;
            }));
        }
        writer.Stop();
    }
    EXPECT_EQ(completed, 200);
    std::size_t total = 0;
    for (const std::size_t size : store.batchSizes) total += size;
    EXPECT_EQ(total, 200u);
    // Queuing 200 writes should take far less time than 20 commits of 5 ms, so nearly all of them
    // wait and go out together.
    EXPECT_LT(store.batchSizes.size(), 20u) << "writes were committed one by one";
}

TEST(GroupCommitWriter, stop_commits_every_queued_write_then_refuses_new_ones) {
    SlowRecordingStore store;
    GroupCommitWriter writer(store, 3);  // small batches: several commits are still queued
    std::atomic<int> completed{0};
    for (int i = 0; i < 10; ++i) writer.Submit(BoardWrite::Clear("b"), [&](WriteOutcome) { ++completed; });
    writer.Stop();
    // Ten writes in batches of at most 3 need four commits or more, so Stop must keep going past
    // the batch in progress.
    EXPECT_EQ(completed, 10);
    for (const std::size_t size : store.batchSizes) EXPECT_LE(size, 3u);
    // A refused Submit returns false and drops its callback, so the count stays at 10.
    EXPECT_FALSE(writer.Submit(BoardWrite::Clear("b"), [&](WriteOutcome) { ++completed; }));
    EXPECT_EQ(completed, 10);
}

}  // namespace
}  // namespace lb
