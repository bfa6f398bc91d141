#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlCanvas2D.h"
#include "engine/render/gl/GlFramePacer.h"
#include "engine/render/gl/GlFrameReadback.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlScenePasses.h"
#include "engine/render/gl/GlStateCache.h"
#include "engine/render/gl/GlWorldTextPass.h"
#include "engine/render/gl/TextRasterizer.h"

namespace engine {
namespace {
constexpr std::uint64_t kSweepEveryFrames = 120;  // how often freed meshes' GPU copies go
}  // namespace

GlRenderer::GlRenderer(Window& window)
    : surface_(window.Surface()), window_(window), environment_(RenderEnvironment::Current()) {
    surface_->MakeCurrent();
    gl::State().Forget();  // another renderer's context may have been current before
    resources_ = std::make_unique<gl::GlResourceCache>();
    passes_ = std::make_unique<gl::ScenePasses>(*resources_, &error_);
    canvas_ = std::make_unique<gl::GlCanvas2D>(*resources_, &error_);
    pacer_ = std::make_unique<gl::GlFramePacer>();
    readback_ = std::make_unique<gl::GlFrameReadback>();
    worldText_ = std::make_unique<gl::WorldTextPass>(*resources_, &error_);
    ready_ = passes_->Ready() && canvas_->Ready() && worldText_->Ready();
    if (!ready_) Log::Error(error_.empty() ? "render: the GL back end did not start" : error_);
    // Every program is linked by now. Mesa keeps its GLSL compiler's built-in functions and
    // types (about 7 MiB) until told the compiler is done with; a later compile loads them again.
    glReleaseShaderCompiler();
    captureSource_ = std::make_unique<ScopedFramePixelsSource>(*this);
}

GlRenderer::~GlRenderer() {
    // The surface outlives this renderer (shared), so its context is still there to free in.
    captureSource_.reset();
    surface_->MakeCurrent();
    readback_.reset();  // delivers the reads still in flight
    pacer_.reset();
    worldText_.reset();
    canvas_.reset();
    passes_.reset();
    resources_.reset();
    gl::State().Forget();
}

GlRenderer* GlRenderer::Find() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<GlRenderer>() : nullptr; }

void GlRenderer::Render() {
    // From the second frame, once the first is on screen, one step a frame: the start is not
    // held up, no frame takes the whole build (about a second on a software driver with an
    // empty shader cache), and play (at least a press of the play button away) finds every
    // variant built.
    if (framesRendered_ >= 1 && !warmedUp_ && ready_) WarmUpStep();
    gl::CurrentStats() = gl::FrameStats{};
    stats_ = RenderFrameStats{};
    readback_->DeliverFinished();
    if (!ready_) return;
    // Between frames SDL and the driver own the context: nothing set before is taken as known.
    gl::State().Forget();
    const std::uint64_t uploadsBefore = resources_->MeshUploads();
    const std::uint64_t stateCallsBefore = gl::State().CallsSent();
    const int width = window_.DrawableWidth();
    const int height = window_.DrawableHeight();
    if (RenderRegistry<MeshRenderer>::AddedCount() != meshRenderersPreparedUpTo_) PrepareSceneMeshes();
    glViewport(0, 0, width, height);
    DrawScene(width, height);

    canvas_->Begin(width, height);
    Canvas2DPainters::PaintAll(*canvas_);
    canvas_->End();
    TextRasterizer::Shared().Tick();

    const gl::FrameStats& counted = gl::CurrentStats();
    stats_.drawCalls = counted.drawCalls;
    stats_.instances = counted.instances;
    stats_.triangles = counted.triangles;
    stats_.meshesUploaded = static_cast<int>(resources_->MeshUploads() - uploadsBefore);
    stats_.stateCallsSent = static_cast<int>(gl::State().CallsSent() - stateCallsBefore);
    if (++framesRendered_ % kSweepEveryFrames == 0) resources_->Sweep();
    pacer_->FrameIssued();
    stats_.waitedForPreviousFrameMilliseconds = pacer_->LastWaitMilliseconds();
}

void GlRenderer::WarmUpStep() {
    // A software driver builds a variant of a program for each kind of texture it samples, and
    // may tell a side whose length is a power of two from one whose length is not: each shape once.
    constexpr std::pair<int, int> kTextureShapes[] = {{1, 1}, {3, 1}, {1, 3}, {3, 3}};
    constexpr int kShapeCount = static_cast<int>(std::size(kTextureShapes));
    // Step 0 the sky, then the meshes, the effects, the world text and the canvas. The textured
    // passes take a step per shape, each with the shapes before it again (built already, so cheap):
    // their last step draws the batches of a whole frame, whose instances lie at the offsets a
    // frame's do, and the driver builds vertex variants for those too.
    const int step = warmUpStep_++;
    const auto shapesUpTo = [&](int count) {
        std::vector<std::shared_ptr<Texture>> shapes;
        for (int i = 0; i < count; ++i) shapes.push_back(std::make_shared<Texture>("Warm-up", kTextureShapes[i].first, kTextureShapes[i].second));
        return shapes;
    };
    gl::State().Forget();
    const gl::FrameView view = gl::MakeFrameView(Matrix4(1.0f), Matrix4(1.0f), Vector3(0.0f), environment_);
    // One pixel, which the frame's clear then covers.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    if (step == 0) {
        passes_->sky.WarmUp(environment_.sky);
    } else if (step <= kShapeCount) {
        passes_->meshes.WarmUp(view, environment_, shapesUpTo(step));
    } else if (step == kShapeCount + 1) {
        passes_->effects.WarmUp(view, environment_);
    } else if (step <= 2 * kShapeCount + 1) {
        worldText_->WarmUp(view, environment_, shapesUpTo(step - kShapeCount - 1));
    } else {
        canvas_->WarmUp(shapesUpTo(step - 2 * kShapeCount - 1));
    }
    glDisable(GL_SCISSOR_TEST);
    if (step == 3 * kShapeCount + 1) {
        readback_->WarmUp();
        warmedUp_ = true;
    }
    resources_->Sweep();  // the stand-in triangle's and textures' GL copies
}

void GlRenderer::PrepareSceneMeshes() {
    meshRenderersPreparedUpTo_ = RenderRegistry<MeshRenderer>::AddedCount();
    if (!ready_) return;
    RenderRegistry<MeshRenderer>::ForEachOfCurrentEngine([&](const MeshRenderer& renderer) {
        for (const std::shared_ptr<Mesh>* mesh : {&renderer.SharedMesh(), &renderer.DistantMesh()}) {
            if (*mesh && (*mesh)->TriangleCount() > 0) resources_->MeshFor(*mesh);
        }
        if (const Material* material = renderer.DrawnMaterial()) resources_->TextureFor(material->MainTexture());
    });
}

void GlRenderer::DrawScene(int width, int height) {
    Camera* camera = Camera::Main();
    gl::State().SetDepth(gl::DepthTest::Less, gl::DepthWrites::On);  // a clear writes depth only through the mask
    if (camera == nullptr) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Color& clear = environment_.sky.enabled ? environment_.sky.horizonColor : camera->backgroundColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4 projection = camera->ProjectionMatrix(aspect);
    const gl::FrameView view = gl::MakeFrameView(camera->ViewMatrix(), projection, camera->GetTransform().Position(), environment_);
    passes_->meshes.Collect(view, environment_, stats_);
    passes_->meshes.DrawOpaque(view, environment_);
    // After the opaque meshes, at the far plane: only pixels nothing covers run the sky shader.
    if (environment_.sky.enabled) passes_->sky.Draw(view, environment_.sky);
    passes_->meshes.DrawShadows(view, environment_);
    passes_->meshes.DrawTransparent(view, environment_);
    passes_->effects.Draw(view, environment_, stats_);
    worldText_->Draw(view, environment_, projection, height);
    passes_->meshes.EndFrame();
}

std::vector<std::uint8_t> GlRenderer::ReadPixelsRgba(int& widthPixels, int& heightPixels) const {
    widthPixels = window_.DrawableWidth();
    heightPixels = window_.DrawableHeight();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(widthPixels) * static_cast<std::size_t>(heightPixels) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, widthPixels, heightPixels, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

RgbImage GlRenderer::ReadFramePixels(int widthPixels, int heightPixels) {
    int drawnWidth = 0;
    int drawnHeight = 0;
    const std::vector<std::uint8_t> rgba = ReadPixelsRgba(drawnWidth, drawnHeight);
    return RgbImageFromRgba(rgba.data(), drawnWidth, drawnHeight, widthPixels, heightPixels);
}

void GlRenderer::StartFrameRead(ScreenReadDelivery delivery) {
    readback_->Start(std::move(delivery), window_.DrawableWidth(), window_.DrawableHeight());
}

void GlRenderer::FinishFrameReads() { readback_->DeliverAll(); }

}  // namespace engine
