// Compressed answers are kept per file version and the total kept stays under the cap.

#include <gtest/gtest.h>

#include "server/static/CompressedCache.h"

namespace lb {
namespace {

SiteFile File(const char* path, std::uint64_t sizeBytes, std::int64_t mtimeNanoseconds) {
    return SiteFile{path, sizeBytes, mtimeNanoseconds};
}

TEST(CompressedCache, a_kept_answer_is_found_only_while_the_file_is_unchanged) {
    CompressedCache cache(1 << 20);
    // Keep hands back the stored answer itself, and the next check compares that handle with the
    // one Find returns, so it asks for the same object and not merely equal text.
    const auto kept = cache.Keep(File("/w/a.js", 10, 7), "packed-a");
    EXPECT_EQ(cache.Find(File("/w/a.js", 10, 7)), kept);
    EXPECT_EQ(cache.Find(File("/w/a.js", 11, 7)), nullptr) << "size changed";
    EXPECT_EQ(cache.Find(File("/w/a.js", 10, 8)), nullptr) << "modified again";
    EXPECT_EQ(cache.Find(File("/w/b.js", 10, 7)), nullptr) << "another file";

    cache.Keep(File("/w/a.js", 12, 9), "packed-a2");
    EXPECT_EQ(cache.Find(File("/w/a.js", 10, 7)), nullptr) << "the new version replaces the old";
    EXPECT_EQ(*cache.Find(File("/w/a.js", 12, 9)), "packed-a2");
}

TEST(CompressedCache, past_the_cap_older_entries_go_and_an_oversized_one_is_not_kept) {
    CompressedCache cache(10);
    cache.Keep(File("/w/a", 1, 1), "aaaaaa");
    // Each text is 6 bytes, so keeping both would need 12 of the 10 allowed, and the first has to
    // give way.
    cache.Keep(File("/w/b", 1, 1), "bbbbbb");
    const bool aKept = cache.Find(File("/w/a", 1, 1)) != nullptr;
    const bool bKept = cache.Find(File("/w/b", 1, 1)) != nullptr;
    EXPECT_FALSE(aKept && bKept) << "12 bytes kept under a 10-byte cap";
    EXPECT_TRUE(bKept) << "the newest entry is kept";

    // 11 bytes can't fit under a cap of 10 even in an empty cache. Keep still returns the text for
    // the current answer, but b must survive, so the size has to be judged before room is made.
    const auto big = cache.Keep(File("/w/c", 1, 1), std::string(11, 'c'));
    EXPECT_EQ(*big, std::string(11, 'c')) << "still answered";
    EXPECT_EQ(cache.Find(File("/w/c", 1, 1)), nullptr);
    EXPECT_NE(cache.Find(File("/w/b", 1, 1)), nullptr) << "an oversized answer evicts nothing";
}

}  // namespace
}  // namespace lb
