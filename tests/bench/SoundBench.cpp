// Audio costs seen by a frame: one effect played through an AudioSource on the recording back
// end (the headless path every effect takes), a frame that advances a source with the seven
// overlapping one-shots a slot allows, and a clip voice restarted on the SDL2_mixer back end
// (dummy driver: the mixer's own bookkeeping, no device).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/SceneObject.h"
#include "tests/bench/AllocationCounter.h"

namespace {

using namespace engine;

void BM_OneShotThroughARecordingSource(benchmark::State& state) {
    Engine engine;
    RecordingAudioBackend& audio = AudioSubsystem::AddRecording(engine);
    auto& source = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    AudioClipRef clip = AudioClip::Silence("coin", 0.5);
    int plays = 0;
    for (auto _ : state) {
        source.PlayOneShot(clip, 0.5f);
        if (++plays == 1024) {  // keep the record bounded, as a frame's end would
            state.PauseTiming();
            audio.ClearCalls();
            audio.Advance(1.0);
            plays = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_OneShotThroughARecordingSource);

void BM_RecordingFrameWithSevenOneShots(benchmark::State& state) {
    RecordingAudioBackend audio;
    const AudioSourceId source = audio.CreateSource(false, 1.0f);
    AudioClipRef clip = AudioClip::Silence("coin", 1e6, 1);  // 1 Hz: long enough never to end here
    audio.Play(source, AudioClip::Silence("music", 1e6, 1), true);
    for (int i = 0; i < 7; ++i) audio.PlayOneShot(source, clip, 1.0f / static_cast<float>(i + 1));
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) audio.Advance(1.0 / 60.0);
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RecordingFrameWithSevenOneShots);

void BM_SdlMixerRestartsTheClipVoice(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlMixerAudioBackend device;
    const AudioSourceId source = device.CreateSource(false, 1.0f);
    AudioClipRef music = AudioClip::Silence("music", 2.0);
    for (auto _ : state) device.Play(source, music, true);
    device.DestroySource(source);
    unsetenv("SDL_AUDIODRIVER");
}
BENCHMARK(BM_SdlMixerRestartsTheClipVoice);

}  // namespace
