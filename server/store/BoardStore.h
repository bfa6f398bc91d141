#pragma once
// Where boards live. A store applies batches of writes as one commit (group commit: the caller
// gathers the writes of many requests and acknowledges each only after `Commit` returned its
// outcome) and reads a whole board back.
//
// Threading: `Commit` is called from one writer thread only; `ReadBoard` and `BoardVersion` may
// be called from any thread at any time, also while a commit runs.
//
//   auto store = lb::OpenBoardStore("sqlite:/var/lib/swerve/lb.db", {.maxEntriesPerBoard = 10000});
//   auto outcomes = store->Commit({lb::BoardWrite::Add("board", entry)});
//   if (outcomes[0] == lb::WriteOutcome::Added) { ... }

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/BoardEntry.h"

namespace lb {

enum class WriteOutcome {
    Added,        // a new name is on the board
    Raised,       // the name was there with a lower score; the new entry replaced it
    Kept,         // the name was there with an equal or higher score; nothing changed
    Deleted,      // the name was removed
    NotFound,     // delete of a name that is not on the board
    Cleared,      // every entry of the board was removed
    BoardFull,    // a new name on a board that holds the maximum number of entries
    StoreFailed,  // nothing of this write was committed (store unreachable, disk full...)
};

struct BoardWrite {
    enum class Kind { Add, Delete, Clear };
    Kind kind = Kind::Add;
    std::string board;  // the board's id (its public code)
    BoardEntry entry;   // Add: the entry (date and sequence are set by the store); Delete: name

    static BoardWrite Add(std::string board, BoardEntry entry) {
        return {Kind::Add, std::move(board), std::move(entry)};
    }
    static BoardWrite Delete(std::string board, std::string name) {
        BoardEntry entry;
        entry.name = std::move(name);
        return {Kind::Delete, std::move(board), std::move(entry)};
    }
    static BoardWrite Clear(std::string board) { return {Kind::Clear, std::move(board), {}}; }
};

struct StoreSettings {
    std::size_t maxEntriesPerBoard = 10000;
    // Shared stores only: how long a board version read from the store is trusted before it is
    // asked again. Writes through this process are seen at once; writes through other server
    // processes within this time.
    double versionRecheckSeconds = 0.005;
};

// A failure to open or to reach a store; the message starts with "store: " and says what to fix.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BoardStore {
public:
    virtual ~BoardStore() = default;

    // Applies the writes in order, one outcome per write (same order). Never throws for a
    // failed commit: the writes that did not land report StoreFailed.
    virtual std::vector<WriteOutcome> Commit(const std::vector<BoardWrite>& writes) = 0;

    // Every entry of the board in no particular order; throws StoreError when unreachable.
    virtual std::vector<BoardEntry> ReadBoard(const std::string& board) = 0;

    // Changes whenever a commit changed the board; lets callers keep rendered answers.
    // Throws StoreError when unreachable.
    virtual std::uint64_t BoardVersion(const std::string& board) = 0;

    virtual const char* KindName() const = 0;  // "sqlite" or "redis", for the ready line
};

// "sqlite:PATH" or "redis://HOST:PORT"; throws StoreError with a reason.
std::unique_ptr<BoardStore> OpenBoardStore(const std::string& address,
                                           const StoreSettings& settings);

}  // namespace lb
