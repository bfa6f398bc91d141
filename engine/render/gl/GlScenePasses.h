#pragma once
// The 3D passes of GlRenderer (see the frame order in GlRenderer.h): the sky, the instanced
// mesh batches with their blob shadows, and the particle and trail effects. Each pass gathers
// what it draws from the RenderRegistry lists, then draws it with as few calls as it can.
// Scratch lists are kept from frame to frame, so a warm frame allocates little.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/core/StdCompat.h"  // std::bit_cast
#include "engine/render/RenderEnvironment.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlResourceCache.h"
#include "engine/render/gl/GlVertexArray.h"

namespace engine {
class Material;
class Mesh;
class Texture;
}  // namespace engine

namespace engine::gl {

// What every pass needs to know about this frame's camera and light.
struct FrameView {
    Matrix4 viewProjection{1.0f};
    Matrix4 inverseViewProjection{1.0f};
    Vector3 cameraPosition{0.0f};
    Vector3 cameraRight{1.0f, 0.0f, 0.0f};
    Vector3 cameraUp{0.0f, 1.0f, 0.0f};
    std::array<Vector4, 6> frustumPlanes{};  // inward normals; a box outside one is culled
    float hiddenBeyondUnits = std::numeric_limits<float>::infinity();  // wholly in the fog from here
    Vector3 lightDirection{0.0f, -1.0f, 0.0f};
    Vector3 lightColor{1.0f};

    bool MayBeVisible(const Bounds& bounds) const;
    // The same, for a caller that already has NearestDistanceTo(bounds).
    bool MayBeVisible(const Bounds& bounds, float nearestDistance) const;
    float NearestDistanceTo(const Bounds& bounds) const;  // 0 from inside
};

FrameView MakeFrameView(const Matrix4& view, const Matrix4& projection, const Vector3& cameraPosition,
                        const RenderEnvironment& environment);

// A unit quad's corners (-1..1) as a triangle strip: blobs and particles are instances of it.
inline constexpr float kQuadCorners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};

// What every program drawing into the world reads: uViewProjection, uCameraPosition, and uFog
// and uFogColor of its fog function. Looked up once, when the program is built (-1 for one the
// program lacks, which GL then ignores); set once a frame with the program in use.
struct WorldUniforms {
    GLint viewProjection = -1;
    GLint cameraPosition = -1;
    GLint fog = -1;
    GLint fogColor = -1;
};
WorldUniforms FindWorldUniforms(GLuint program);
void SetWorldUniforms(const WorldUniforms& uniforms, const FrameView& view, const FogSettings& fog);

// Where the sky rises above the horizon on screen: a convex polygon (a triangle fan of 0, 3, 4
// or 5 corners) in normalised device coordinates, each corner with the world direction from the
// camera through it at the far plane. That direction is affine across the screen, so a rasteriser
// interpolating it gives every pixel its exact direction. Below the horizon the gradient is its
// horizon colour, which the frame's clear has already put there.
struct SkyCorner {
    float ndc[2];
    float direction[3];  // towards the far plane; not normalised
};
struct SkyArea {
    std::array<SkyCorner, 5> corners{};
    int cornerCount = 0;
};
SkyArea SkyAboveHorizon(const Matrix4& inverseViewProjection, const Vector3& cameraPosition);

class SkyPass {
public:
    explicit SkyPass(std::string* error);
    ~SkyPass();
    bool Ready() const { return program_ != 0; }
    void Draw(const FrameView& view, const SkySettings& sky);
    // Draws a triangle with every state Draw uses (see GlRenderer::WarmUp).
    void WarmUp(const SkySettings& sky);

private:
    void DrawArea(const SkyArea& area, const SkySettings& sky);

    GLuint program_ = 0;
    GLint topColorUniform_ = -1;
    GLint horizonColorUniform_ = -1;
    GLint exponentUniform_ = -1;
    GlVertexArray area_;
    std::size_t areaBuffer_ = 0;
};

class MeshPass {
public:
    MeshPass(GlResourceCache& resources, std::string* error);
    ~MeshPass();
    bool Ready() const { return plainProgram_.program != 0 && texturedProgram_.program != 0 && blobProgram_ != 0; }

    void Collect(const FrameView& view, const RenderEnvironment& environment, RenderFrameStats& stats);
    void DrawOpaque(const FrameView& view, const RenderEnvironment& environment);
    void DrawShadows(const FrameView& view, const RenderEnvironment& environment);
    void DrawTransparent(const FrameView& view, const RenderEnvironment& environment);
    void EndFrame();  // lets go of this frame's meshes
    // Draws a triangle with every state the draws above use, untextured and with each texture
    // (see GlRenderer::WarmUp), as a frame would: Collect, the three draws, EndFrame.
    void WarmUp(const FrameView& view, const RenderEnvironment& environment, const std::vector<std::shared_ptr<Texture>>& textures);

private:
    struct Instance {
        float modelRows[12];  // the model matrix's top three rows; the fourth is 0 0 0 1
    };
    struct Batch {
        std::shared_ptr<Mesh> mesh;
        const Material* material = nullptr;
        GLuint texture = 0;  // 0: the material has none (the untextured program draws it)
        bool transparent = false;
        bool mirrored = false;
        std::uint32_t firstIndex = 0;  // the run of the mesh's indices drawn (clusters in view)
        std::uint32_t indexCount = 0;  // 0: all of them
        float nearestDistance = 0.0f;
        std::vector<Instance> instances;
        std::size_t firstUploaded = 0;  // in the frame's instance buffer, in instances
    };
    std::size_t mostInstancesInABatch_ = 0;  // the room a growing slot takes
    static constexpr std::size_t kBatchesReserved = 64;
    static constexpr std::size_t kInstancesPerBatchReserved = 16;
    static constexpr std::size_t kInstancesReserved = 1024;
    static constexpr std::size_t kBlobsReserved = 128;
    // Materials that look the same draw as one: pooled cars each have their own material
    // instance (for their flashes), yet share a batch while their colours are alike.
    using BatchKeyBits = std::tuple<std::uintptr_t, std::uintptr_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t, bool, std::uint32_t, std::uint32_t>;
    struct BatchKey {
        const Mesh* mesh;
        const void* texture;
        std::array<float, 4> color;
        bool mirrored;  // a negative scale turns the triangles' winding round
        std::uint32_t firstIndex;  // the run drawn, as Batch has it
        std::uint32_t indexCount;
        // Keys compare by their bits: a total order, whatever the colour holds (NaN too).
        BatchKeyBits Bits() const {
            return {reinterpret_cast<std::uintptr_t>(mesh), reinterpret_cast<std::uintptr_t>(texture),
                    std::bit_cast<std::uint32_t>(color[0]), std::bit_cast<std::uint32_t>(color[1]),
                    std::bit_cast<std::uint32_t>(color[2]), std::bit_cast<std::uint32_t>(color[3]), mirrored,
                    firstIndex, indexCount};
        }
    };
    struct Blob {
        float centerAndHalfX[4];
        float halfZAndOpacity[2];
    };

    void StartCollecting();  // forgets the last frame's batches, blobs and uniforms
    // This frame's batch for the key; `added` when the key is new this frame.
    Batch& BatchFor(const BatchKey& key, bool& added);
    void StartBatch(Batch& batch, const std::shared_ptr<Mesh>& mesh, const Material& material, bool mirrored);
    // One more instance of the key's run of the mesh at `model` (whose world bounds are `world`).
    void AddInstance(const BatchKey& key, const std::shared_ptr<Mesh>& mesh, const Material& material, const Matrix4& model,
                     const Bounds& world, const FrameView& view);
    void AddBlob(const Bounds& bounds, const BlobShadowSettings& shadows, const FrameView& view);
    // One build of the mesh shaders (textured or not) with its uniforms' locations.
    struct MeshProgram {
        GLuint program = 0;
        WorldUniforms world;
        GLint materialColor = -1;
        GLint lightDirection = -1;
        GLint lightColor = -1;
        GLint ambientSky = -1;
        GLint ambientGround = -1;
        bool frameUniformsSet = false;        // this frame's view, light and fog
        std::optional<std::array<float, 4>> materialColorSet;  // what uMaterialColor holds now
    };
    static MeshProgram BuildMeshProgram(bool textured, std::string* error);

    void UploadInstances();
    void DrawBatches(const std::vector<std::size_t>& order, const FrameView& view, const RenderEnvironment& environment);
    void DrawBatch(const Batch& batch, const FrameView& view, const RenderEnvironment& environment);
    void UseMeshProgram(MeshProgram& program, const FrameView& view, const RenderEnvironment& environment);

    GlResourceCache& resources_;
    MeshProgram plainProgram_;     // materials without a main texture
    MeshProgram texturedProgram_;
    GLuint instanceBuffer_ = 0;

    GLuint blobProgram_ = 0;
    WorldUniforms blobWorldUniforms_;
    GlVertexArray blobQuads_;
    std::size_t blobInstances_ = 0;

    std::vector<Batch> batches_;  // [0, batchCount_) are this frame's
    std::size_t batchCount_ = 0;
    // This frame's keys (as their bits), sorted, with their batches: a vector that keeps its room
    // between frames, so collecting allocates nothing once the busiest frame has been seen.
    std::vector<std::pair<BatchKeyBits, std::size_t>> batchIndex_;
    std::vector<Instance> upload_;
    std::vector<std::size_t> opaqueOrder_;
    std::vector<std::size_t> transparentOrder_;
    std::vector<Blob> blobs_;
};

class EffectsPass {
public:
    explicit EffectsPass(std::string* error);
    ~EffectsPass();
    bool Ready() const { return particleProgram_ != 0 && trailProgram_ != 0; }

    void Draw(const FrameView& view, const RenderEnvironment& environment, RenderFrameStats& stats);
    // Draws a particle and a trail's triangle with every state Draw uses (see GlRenderer::WarmUp).
    void WarmUp(const FrameView& view, const RenderEnvironment& environment);

private:
    struct ParticleInstance {
        float positionAndSize[4];
        float color[4];
    };
    struct TrailVertex {
        float position[3];
        float color[4];
    };
    void DrawParticles(const FrameView& view, const RenderEnvironment& environment, RenderFrameStats& stats);
    void DrawTrails(const FrameView& view, const RenderEnvironment& environment);
    void DrawCollectedParticles(const FrameView& view, const RenderEnvironment& environment);  // particles_
    void DrawCollectedTrails(const FrameView& view, const RenderEnvironment& environment);     // trailVertices_
    static void SetBlendedState();  // what particles and trails draw with

    GLuint particleProgram_ = 0;
    WorldUniforms particleWorldUniforms_;
    GLint particleCameraRightUniform_ = -1;
    GLint particleCameraUpUniform_ = -1;
    GlVertexArray particleQuads_;
    std::size_t particleInstances_ = 0;
    GLuint trailProgram_ = 0;
    WorldUniforms trailWorldUniforms_;
    GlVertexArray trailRibbons_;
    std::size_t trailVertexBuffer_ = 0;
    static constexpr std::size_t kParticlesReserved = 1024;
    static constexpr std::size_t kTrailPointsReserved = 1024;
    std::vector<ParticleInstance> particles_;
    std::vector<TrailVertex> trailVertices_;
    std::vector<Vector3> trailPoints_;
    std::vector<float> trailAlphas_;
};

struct ScenePasses {
    ScenePasses(GlResourceCache& resources, std::string* error) : sky(error), meshes(resources, error), effects(error) {}
    bool Ready() const { return sky.Ready() && meshes.Ready() && effects.Ready(); }

    SkyPass sky;
    MeshPass meshes;
    EffectsPass effects;
};

}  // namespace engine::gl
