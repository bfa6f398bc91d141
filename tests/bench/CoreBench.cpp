// Frame-loop figures: a frame of 2,000 components that each run a routine waiting a frame,
// the cost of one routine resume, and heap allocations per steady-state frame.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/bench/AllocationCounter.h"

namespace {

using namespace engine;

// Each benchmark builds its own Engine, fills it with objects and steps it by a fixed 1/60 s per
// iteration. Ticker spreads the load, with one routine and one Update per object, while
// ManyRoutines puts all its routines on a single object, so resuming them dominates the frame.
class Ticker : public Component {
public:
    int ticks = 0;
    int frames = 0;

protected:
    void Start() override { StartRoutine(Tick()); }
    void Update() override { ++frames; }

private:
    // Never finishes: each resume adds one tick and suspends again at co_await, so the load stays
    // the same from frame to frame.
    Routine Tick() {
        while (true) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

class ManyRoutines : public Component {
public:
    // Read once, in Start, so it must be set before then; a later change starts no further
    // routines.
    int count = 0;
    long ticks = 0;

protected:
    void Start() override {
        for (int i = 0; i < count; ++i) StartRoutine(Tick());
    }

private:
    Routine Tick() {
        while (true) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

void FrameWithRoutineComponents(benchmark::State& state) {
    Engine engine;
    const auto components = static_cast<int>(state.range(0));
    for (int i = 0; i < components; ++i) SceneObject::Create("ticker").AddComponent<Ticker>();
    for (int i = 0; i < 10; ++i) engine.RunFrame(1.0 / 60.0);  // warm: starts done, lists grown

    // Read after the warm-up, so allocations from creating and starting the components stay out of
    // the per-frame figure.
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
    const std::uint64_t allocations = bench::AllocationCount() - allocationsBefore;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["components"] = components;
}
BENCHMARK(FrameWithRoutineComponents)->Arg(2000)->Unit(benchmark::kMicrosecond);

void RoutineResume(benchmark::State& state) {
    Engine engine;
    constexpr int kRoutines = 10000;
    SceneObject::Create("many").AddComponent<ManyRoutines>().count = kRoutines;
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0 / 60.0);
    for (auto _ : state) engine.RunFrame(1.0 / 60.0);
    // Time per item is the cost of one resume (the frame's other work is small beside it).
    state.SetItemsProcessed(state.iterations() * kRoutines);
    // kIsRate divides by the elapsed seconds and kInvert flips the result into seconds per resume:
    // 100 iterations make 1,000,000 resumes, and if they take 0.05 s the counter shows 50 ns.
    state.counters["per resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RoutineResume)->Unit(benchmark::kMicrosecond);

void InstantiateAndDestroy(benchmark::State& state) {
    Engine engine;
    SceneObject& templateCar = SceneObject::CreateTemplate("car");
    templateCar.AddComponent<Ticker>();
    SceneObject& wheel = SceneObject::Create("wheel");
    wheel.GetTransform().SetParent(&templateCar.GetTransform());
    for (auto _ : state) {
        SceneObject& copy = SceneObject::Instantiate(templateCar, {0, 0, 10}, Quaternion(1, 0, 0, 0));
        SceneObject::Destroy(copy);
        // Timed along with the rest, so the figure covers cloning, destroying and a whole frame,
        // not Instantiate alone.
        engine.RunFrame(1.0 / 60.0);
    }
}
BENCHMARK(InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
