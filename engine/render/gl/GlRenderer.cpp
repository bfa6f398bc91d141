#include "engine/render/gl/GlRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlCanvas2D.h"
#include "engine/render/gl/GlFramePacer.h"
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
    worldText_ = std::make_unique<gl::WorldTextPass>(*resources_, &error_);
    ready_ = passes_->Ready() && canvas_->Ready() && worldText_->Ready();
    if (!ready_) Log::Error(error_.empty() ? "render: the GL back end did not start" : error_);
    captureSource_ = std::make_unique<ScopedFramePixelsSource>(*this);
}

GlRenderer::~GlRenderer() {
    // The surface outlives this renderer (shared), so its context is still there to free in.
    captureSource_.reset();
    surface_->MakeCurrent();
    pacer_.reset();
    worldText_.reset();
    canvas_.reset();
    passes_.reset();
    resources_.reset();
    gl::State().Forget();
}

GlRenderer* GlRenderer::Find() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<GlRenderer>() : nullptr; }

void GlRenderer::Render() {
    gl::CurrentStats() = gl::FrameStats{};
    stats_ = RenderFrameStats{};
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
    RgbImage image;
    image.width = std::max(0, widthPixels);
    image.height = std::max(0, heightPixels);
    image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0);
    int drawnWidth = 0;
    int drawnHeight = 0;
    const std::vector<std::uint8_t> rgba = ReadPixelsRgba(drawnWidth, drawnHeight);
    const int rows = std::min(image.height, drawnHeight);
    const int columns = std::min(image.width, drawnWidth);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * static_cast<std::size_t>(drawnWidth) + static_cast<std::size_t>(x)) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
            image.rgb[to] = rgba[from];
            image.rgb[to + 1] = rgba[from + 1];
            image.rgb[to + 2] = rgba[from + 2];
        }
    }
    return image;
}

}  // namespace engine
