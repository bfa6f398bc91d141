// Frame time of the GL back end under SDL's offscreen driver with Mesa's software renderer at
// 540 x 960: a road-like fixture of 300 pooled boxes (three meshes and materials, moving every
// frame, instanced) with a light, fog, blob shadows and a particle effect, against an empty
// scene that only clears and presents. Each reports the median and 99th-percentile frame time
// and the draw calls of a frame; the frame limiter and vsync are off, so this is the cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "tests/bench/AllocationCounter.h"

namespace {

using namespace engine;

// These frames run untimed, so one-off costs of the first frames stay out of both the time samples
// and the allocation count.
constexpr int kWarmUpFrames = 30;

// The engine owns the renderer, which is handed over as a unique_ptr, so the raw pointer is only
// good while `engine` lives. A failed start leaves the reason in `error`, and callers must check
// Ready() before using `renderer`.
struct WindowedEngine {
    Engine engine;
    Window* window = nullptr;
    GlRenderer* renderer = nullptr;
    std::string error;

    WindowedEngine() {
        // The final 0 keeps a driver already set in the environment. This has to come before the
        // window is installed, because SDL reads the variable when its video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings settings;  // 540 x 960
        settings.vsync = false;
        settings.limitFrameRate = false;
        window = Window::Install(engine, settings, &error);
        if (window == nullptr) return;
        renderer = &engine.AddSubsystem(std::make_unique<GlRenderer>(*window));
        if (!renderer->Ready()) error = renderer->Error();
    }
    bool Ready() const { return window != nullptr && renderer != nullptr && renderer->Ready(); }
};

// Sorts the caller's samples in place, so their frame order is lost. The draw call and instance
// figures come from the last frame alone and are not averaged.
void ReportFrameTimes(benchmark::State& state, std::vector<double>& frameMilliseconds, const GlRenderer& renderer) {
    // With no samples, size() - 1 would wrap around and back() would have nothing to read.
    if (frameMilliseconds.empty()) return;
    std::sort(frameMilliseconds.begin(), frameMilliseconds.end());
    // Picks an actual sample by cutting the index down, without interpolation: of 200 samples, 0.5
    // gives index 99 and 0.99 gives index 197 (197.01 cut), the third slowest.
    auto percentile = [&](double fraction) {
        const auto index = static_cast<std::size_t>(fraction * static_cast<double>(frameMilliseconds.size() - 1));
        return frameMilliseconds[index];
    };
    state.counters["median_ms"] = percentile(0.5);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = frameMilliseconds.back();
    state.counters["draw_calls"] = renderer.LastFrameStats().drawCalls;
    state.counters["instances"] = static_cast<double>(renderer.LastFrameStats().instances);
}

// Runs the frames and records each one's wall time, present included.
void TimeFrames(benchmark::State& state, WindowedEngine& windowed, const std::function<void()>& beforeFrame) {
    // The callback runs here too, so a moving scene is already under way when timing starts.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        beforeFrame();
        windowed.engine.RunFrame(1.0 / 60.0);
    }
    std::vector<double> frameMilliseconds;
    // Reserved before the allocation count is read, so storing up to 4096 samples adds nothing to
    // allocs/frame.
    frameMilliseconds.reserve(4096);
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Inside the timed span, so the cost of moving the scene counts towards the frame.
        beforeFrame();
        windowed.engine.RunFrame(1.0 / 60.0);
        // Waits until GL has finished its queued work; without it a sample could end while drawing
        // was still pending.
        glFinish();
        frameMilliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocationsBefore) /
                                     static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    ReportFrameTimes(state, frameMilliseconds, *windowed.renderer);
}

void BM_RenderFrame_EmptyScene(benchmark::State& state) {
    WindowedEngine windowed;
    // SkipWithError does not leave the function, and TimeFrames dereferences the renderer, hence
    // the return.
    if (!windowed.Ready()) {
        state.SkipWithError(("no GL: " + windowed.error).c_str());
        return;
    }
    TimeFrames(state, windowed, [] {});
}
// Two seconds at least, so that the 99th percentile rests on many frames.
BENCHMARK(BM_RenderFrame_EmptyScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderFrame_300PooledBoxesInstanced(benchmark::State& state) {
    WindowedEngine windowed;
    if (!windowed.Ready()) {
        state.SkipWithError(("no GL: " + windowed.error).c_str());
        return;
    }
    SceneObject& cameraObject = SceneObject::Create("Main Camera");
    cameraObject.SetTag(Camera::kMainCameraTag);
    cameraObject.GetTransform().SetPosition({0.0f, 9.0f, -12.0f});
    cameraObject.GetTransform().SetEulerAngles({25.0f, 0.0f, 0.0f});
    cameraObject.AddComponent<Camera>();
    SceneObject::Create("Sun").AddComponent<Light>().GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});

    // One mesh and one material per kind, shared by all its objects, is what lets the boxes be
    // drawn as instances.
    auto ground = std::make_shared<Mesh>(Mesh::MakeBox({12.0f, 0.2f, 12.0f}, "Road"));
    auto car = std::make_shared<Mesh>(Mesh::MakeBox({1.2f, 0.8f, 2.2f}, "Car"));
    auto lamp = std::make_shared<Mesh>(Mesh::MakeBox({0.2f, 3.0f, 0.2f}, "Lamp"));
    auto roadMaterial = std::make_shared<Material>("Road", Color{0.35f, 0.35f, 0.38f, 1.0f});
    auto carMaterial = std::make_shared<Material>("Car", Color{0.85f, 0.2f, 0.15f, 1.0f});
    auto lampMaterial = std::make_shared<Material>("Lamp", Color{0.9f, 0.9f, 0.8f, 1.0f});
    std::vector<Transform*> cars;
    auto add = [](const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, const Vector3& position) -> Transform& {
        SceneObject& object = SceneObject::Create(mesh->Name());
        object.GetTransform().SetPosition(position);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMesh(mesh);
        renderer.SetSharedMaterial(material);
        return object.GetTransform();
    };
    // Tiles 12 long at a spacing of 12 lie edge to edge, with their tops at y = 0, where the lamps
    // and cars stand.
    for (int i = 0; i < 20; ++i) add(ground, roadMaterial, {0.0f, -0.1f, 12.0f * static_cast<float>(i)});
    // Lamps stand in facing pairs: 0 and 1 at z = 0, 2 and 3 at z = 3, up to 78 and 79 at z = 117.
    for (int i = 0; i < 80; ++i) add(lamp, lampMaterial, {i % 2 == 0 ? -6.5f : 6.5f, 1.5f, 3.0f * static_cast<float>(i / 2)});
    for (int i = 0; i < 200; ++i) {
        // Lane centres are -3.75, -1.25, 1.25 and 3.75. Cars in one lane are 4.8 apart (four steps
        // of 1.2), so the 2.2 long boxes don't overlap.
        const float lane = static_cast<float>(i % 4) * 2.5f - 3.75f;
        cars.push_back(&add(car, carMaterial, {lane, 0.4f, 2.0f + 1.2f * static_cast<float>(i)}));
    }
    SceneObject& effect = SceneObject::Create("Fire");
    effect.GetTransform().SetPosition({0.0f, 1.0f, 10.0f});
    auto& fire = effect.AddComponent<ParticleSystem>();
    fire.Main().maxParticles = 100;
    fire.Main().startLifetimeSeconds = {0.5f, 1.0f};
    fire.Main().startSpeedUnitsPerSecond = {1.0f, 2.0f};
    fire.Main().startSizeUnits = ParticleRange::Constant(0.5f);
    fire.Main().startColor = Color{1.0f, 0.5f, 0.1f, 0.8f};
    // At 120 a second, living 0.5 to 1 second, between 60 and 120 particles would be alive, so the
    // cap of 100 can come into play.
    fire.Emission().rateOverTimePerSecond = 120.0f;

    float offset = 0.0f;
    TimeFrames(state, windowed, [&] {
        // Pooled traffic moving along the road every frame.
        offset += 0.05f;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            Vector3 position = cars[i]->Position();
            // Worked out from the index and the shared offset, not from the last position, so the
            // cars keep their spacing. The wrap length of 240 is 200 cars times 1.2: car 199
            // starts at 238.8 and, once the offset passes 1.2, reappears near z = 2, behind car 0.
            position.z = 2.0f + std::fmod(1.2f * static_cast<float>(i) + offset, 240.0f);
            cars[i]->SetPosition(position);
        }
    });
    // Read after TimeFrames, since it describes the last frame drawn.
    state.counters["renderers_drawn"] = windowed.renderer->LastFrameStats().meshRenderersDrawn;
}
BENCHMARK(BM_RenderFrame_300PooledBoxesInstanced)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
