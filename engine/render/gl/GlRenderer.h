#pragma once
// The OpenGL ES 3 back end: draws the current engine's scene into the window every frame (its
// Render hook), as seen by Camera::Main().
//
//   Window* window = Window::Install(engine, WindowSettings{}, &error);
//   auto& renderer = engine.AddSubsystem(std::make_unique<GlRenderer>(*window));
//   if (!renderer.Ready()) { Log::Error(renderer.Error()); ... }
//   RenderEnvironment::Of(engine).fog.color = groundColor;     // what the renderer draws with
//   int calls = renderer.LastFrameStats().drawCalls;
//   std::vector<std::uint8_t> rgba = renderer.ReadPixelsRgba(width, height);
//
// While it lives the renderer is the screen capture's FramePixelsSource (ScreenCapture.h):
// ReadScreenPixels() in an end-of-frame routine returns the frame this renderer drew, and
// StartScreenRead() the same frame a frame or two later, without waiting for the GPU
// (GlFrameReadback.h).
//
// One frame, in this order:
//   -. Over the 14 frames from the second (the first is on screen then), a pass or a texture
//      kind a frame: every pass draws a triangle with each GL state it uses (blending, depth,
//      textures of each kind) into one pixel that the frame's clear covers, so that the driver
//      builds the program variants it makes for new states now and not in a frame of play; the
//      same for the screen capture's read. WarmedUp() says when it is done.
//   0. When mesh renderers have been created since the last frame (a scene load, a pool that
//      grew): every mesh any renderer of the engine may draw is prepared (PrepareSceneMeshes).
//   1. Opaque meshes: every enabled MeshRenderer of an active object, with its DrawnMaterial's
//      colour and main texture and the mesh's vertex colours, lit by the first active Light
//      (or the environment's default sun) and a hemisphere ambient, fogged by distance.
//      Renderers sharing a mesh and a material look (its colour and texture, whether or not
//      the material is the same object) are one instanced draw call, so pooled objects
//      do not add draw calls; renderers outside the view, or wholly past the fog's end, are
//      skipped; far renderers draw their distant mesh when they have one (MeshRenderer.h).
//   2. Sky: a gradient behind everything (or the camera's backgroundColor when the sky is off),
//      drawn at the far plane after the opaque meshes so that covered pixels cost nothing, and
//      only above the horizon: below it the gradient is its horizon colour, the frame's clear.
//   3. Blob shadows under renderers that cast shadows: all in one instanced draw.
//   4. Transparent meshes (material alpha below 1), far batches first, blended.
//   5. Particles of every playing ParticleSystem as camera-facing soft quads, one draw call.
//   6. Trails as camera-facing ribbons that fade with age, one draw call.
//   7. World text: every active TextMesh as a quad of TTF glyphs facing along its object's
//      forward axis, tinted, fogged, blended and depth-tested, one draw call a text
//      (GlWorldTextPass.h).
//   8. The 2D pass: every Canvas2DPainter (Canvas2D.h), UI quads and TTF text on top.
//   9. Waits, if need be, for the previous frame to finish (GlFramePacer.h), so that the
//      driver never queues more than one frame behind the one being drawn.
// With no main camera, steps 1-7 are a clear to black.
//
// Conventions (see Camera.h and Mesh.h): the view and projection matrices are used as they
// are, depth test GL_LESS, front faces clockwise (glFrontFace(GL_CW)), back faces culled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/render/RenderEnvironment.h"

namespace engine {

class Window;
class WindowSurface;

namespace gl {
class GlResourceCache;
class GlCanvas2D;
class GlFramePacer;
class GlFrameReadback;
class WorldTextPass;
struct ScenePasses;
}  // namespace gl

struct RenderFrameStats {
    int drawCalls = 0;               // every glDraw* of the frame, 2D pass included
    std::int64_t instances = 0;      // objects, blobs, particles and canvas quads drawn
    std::int64_t triangles = 0;
    int meshBatches = 0;             // distinct meshes x material looks (colour, texture) drawn
    int meshRenderersDrawn = 0;      // after culling
    int meshRenderersCulled = 0;
    int meshClustersCulled = 0;      // clusters of drawn renderers' meshes out of view (Mesh.h)
    int distantMeshesDrawn = 0;      // renderers drawn with their simpler distant mesh
    int particlesDrawn = 0;
    int shadowBlobs = 0;
    int meshesUploaded = 0;          // meshes prepared for GL in the frame (see PrepareSceneMeshes)
    int stateCallsSent = 0;          // binds and fixed-function state sent to GL (repeats are not)
    double waitedForPreviousFrameMilliseconds = 0.0;  // see GlFramePacer.h
};

class GlRenderer : public EngineSubsystem, public FramePixelsSource {
public:
    // Uses the window's GL context and draws the current engine's environment. Ready() is false (and Error() says why) when the shaders
    // do not build; the renderer then draws nothing.
    explicit GlRenderer(Window& window);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    static GlRenderer* Find();  // the current engine's, or nullptr (headless)

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    bool WarmedUp() const { return warmedUp_; }

    RenderEnvironment& Environment() { return environment_; }  // its engine's, RenderEnvironment::Of
    const RenderFrameStats& LastFrameStats() const { return stats_; }

    void Render() override;

    // Prepares for GL the mesh, distant mesh and main texture of every MeshRenderer of the
    // current engine, active or not, templates and pooled objects included, so that no frame
    // of play is the first to draw one (preparing a mesh allocates per vertex). Render calls
    // it before drawing whenever mesh renderers have been created since its last call: a
    // scene load, or a pool that grew.
    void PrepareSceneMeshes();

    // The pixels of the frame just rendered (call after Render, before the window presents:
    // end-of-frame routines are the place). RGBA, 4 bytes a pixel, rows from the bottom of the
    // screen to the top, as Texture keeps them. Sets width and height to the drawable's size.
    std::vector<std::uint8_t> ReadPixelsRgba(int& widthPixels, int& heightPixels) const;
    // FramePixelsSource: the frame as RGB, cut or padded with black to the size asked for.
    RgbImage ReadFramePixels(int widthPixels, int heightPixels) override;
    // The same, read through a pixel buffer: delivered by a later Render, or by FinishFrameReads.
    void StartFrameRead(ScreenReadDelivery delivery) override;
    void FinishFrameReads() override;

private:
    void DrawScene(int widthPixels, int heightPixels);
    void WarmUpStep();

    std::shared_ptr<WindowSurface> surface_;
    Window& window_;
    bool ready_ = false;
    std::string error_;
    RenderEnvironment& environment_;  // the engine's (RenderEnvironment::Of)
    RenderFrameStats stats_;
    std::unique_ptr<gl::GlResourceCache> resources_;
    std::unique_ptr<gl::ScenePasses> passes_;
    std::unique_ptr<gl::GlCanvas2D> canvas_;
    std::unique_ptr<gl::GlFramePacer> pacer_;
    std::unique_ptr<gl::GlFrameReadback> readback_;
    std::unique_ptr<gl::WorldTextPass> worldText_;
    std::uint64_t framesRendered_ = 0;
    bool warmedUp_ = false;
    int warmUpStep_ = 0;
    std::uint64_t meshRenderersPreparedUpTo_ = 0;  // RenderRegistry<MeshRenderer>::AddedCount() then
    std::unique_ptr<ScopedFramePixelsSource> captureSource_;
};

}  // namespace engine
