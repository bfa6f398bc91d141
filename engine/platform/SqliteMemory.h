#pragma once
// SQLite takes its memory from a pool that keeps freed blocks for reuse. A frame's commit of the
// key-value store parses nothing (its statements are prepared once) but still takes and frees
// the same blocks for values, cursors and pages in every transaction; from the pool those are
// the blocks freed by the commit before, so saving a score in play makes no heap allocation.
//
//   engine::UsePooledSqliteMemory();  // before SQLite's first use; the key-value store does it
//
// Process-wide, as SQLite's allocator is; does nothing once SQLite has started (its allocator
// can only be chosen before), and nothing in the browser build (no pool there).

namespace engine {

bool UsePooledSqliteMemory();  // whether SQLite allocates from the pool; the first call decides

}  // namespace engine
