// Runs the fuzz target's entry over its seed corpus, so that every test run checks the
// promises the fuzzer checks, without clang.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(PathFuzzTarget, every_seed_of_the_corpus_passes_the_fuzz_checks) {
    std::size_t seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(SWERVE_LB_FUZZ_SEEDS)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++seeds;
    }
    EXPECT_GT(seeds, 0u);
}
