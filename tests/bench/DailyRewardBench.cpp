// The daily reward button polls the timer four times a frame (whether a reward is due, then the
// hours, minutes and seconds left); each poll reads the stored text, parses it and decodes the
// packed date-time anew. One poll, with a claim stored and with nothing stored.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/DailyRewardManager.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace {

// An engine with a store in a new temporary folder and a timer, removed afterwards.
class BenchTimer {
public:
    BenchTimer() {
        engine_.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder_.File("store.sqlite")));
        timer_ = &engine::SceneObject::Create("Services").AddComponent<VantryGames::DailyRewardManager>();
    }
    VantryGames::DailyRewardManager& Timer() { return *timer_; }

private:
    engine::testing::TemporaryFolder folder_;  // declared first: removed after the engine closed the store
    engine::Engine engine_;
    VantryGames::DailyRewardManager* timer_ = nullptr;
};

void BM_DailyRewardPollWithAClaimStored(benchmark::State& state) {
    BenchTimer bench;
    bench.Timer().ResetNextRewardTime();
    for (auto _ : state) benchmark::DoNotOptimize(bench.Timer().TimeUntilNextReward());
}
BENCHMARK(BM_DailyRewardPollWithAClaimStored);

void BM_DailyRewardCanRewardNowWithNothingStored(benchmark::State& state) {
    BenchTimer bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.Timer().CanRewardNow());
}
BENCHMARK(BM_DailyRewardCanRewardNowWithNothingStored);

void BM_DailyRewardFourPollsOfOneFrame(benchmark::State& state) {
    BenchTimer bench;
    bench.Timer().ResetNextRewardTime();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Timer().CanRewardNow());
        benchmark::DoNotOptimize(bench.Timer().TimeUntilNextReward().Hours());
        benchmark::DoNotOptimize(bench.Timer().TimeUntilNextReward().Minutes());
        benchmark::DoNotOptimize(bench.Timer().TimeUntilNextReward().Seconds());
    }
}
BENCHMARK(BM_DailyRewardFourPollsOfOneFrame);

}  // namespace
