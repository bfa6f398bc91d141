// Mesh batches (instanced by mesh + material) and the blob shadows of their casters.

#include <algorithm>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/gl/GlScenePasses.h"
#include "engine/render/gl/GlShaderSources.h"

namespace engine::gl {
namespace {

// What a renderer without any material draws with.
const Material& DefaultMaterial() {
    static const Material material("Default");
    return material;
}

constexpr float kOpaqueAlpha = 0.999f;
constexpr float kBlobLiftUnits = 0.02f;  // above the ground plane, against z-fighting

}  // namespace

MeshPass::MeshPass(GlResourceCache& resources, std::string* error) : resources_(resources) {
    const std::string meshVertex = std::string(shaders::kFogAmountFunction) + shaders::kMeshVertex;
    meshProgram_ = BuildProgram(meshVertex.c_str(), shaders::kMeshFragment, "mesh", error);
    const std::string blobFragment = std::string(shaders::kFogAmountFunction) + shaders::kBlobFragment;
    blobProgram_ = BuildProgram(shaders::kBlobVertex, blobFragment.c_str(), "blob shadow", error);
    if (meshProgram_ != 0) {
        meshWorldUniforms_ = FindWorldUniforms(meshProgram_);
        materialColorUniform_ = glGetUniformLocation(meshProgram_, "uMaterialColor");
        lightDirectionUniform_ = glGetUniformLocation(meshProgram_, "uLightDirection");
        lightColorUniform_ = glGetUniformLocation(meshProgram_, "uLightColor");
        ambientSkyUniform_ = glGetUniformLocation(meshProgram_, "uAmbientSky");
        ambientGroundUniform_ = glGetUniformLocation(meshProgram_, "uAmbientGround");
        glUseProgram(meshProgram_);
        glUniform1i(glGetUniformLocation(meshProgram_, "uMainTexture"), 0);
    }
    if (blobProgram_ != 0) {
        blobWorldUniforms_ = FindWorldUniforms(blobProgram_);
    }
    glGenBuffers(1, &instanceBuffer_);

    const std::size_t corners = blobQuads_.AddBuffer(2 * sizeof(float), {{0, 2, 0}});
    blobQuads_.Fill(corners, kQuadCorners, sizeof kQuadCorners);
    blobInstances_ = blobQuads_.AddBuffer(sizeof(Blob), {{1, 4, offsetof(Blob, centerAndHalfX)}, {2, 2, offsetof(Blob, halfZAndOpacity)}}, 1);
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(blobProgram_);
}

// --- gathering -----------------------------------------------------------------------------

void MeshPass::Collect(const FrameView& view, const RenderEnvironment& environment, RenderFrameStats& stats) {
    for (std::size_t i = 0; i < batchCount_; ++i) batches_[i].instances.clear();
    batchCount_ = 0;
    batchIndex_.clear();
    blobs_.clear();

    RenderRegistry<MeshRenderer>::ForEachActive([&](MeshRenderer& renderer) {
        const std::shared_ptr<Mesh>& mesh = renderer.SharedMesh();
        if (!mesh || mesh->Indices().empty()) return;
        const Matrix4 model = renderer.GetTransform().LocalToWorldMatrix();
        const Bounds world = mesh->LocalBounds().Transformed(model);
        if (renderer.CastShadows() && environment.shadows.enabled) AddBlob(world, environment.shadows, view);
        const float nearestDistance = view.NearestDistanceTo(world);
        if (!view.MayBeVisible(world, nearestDistance)) {
            ++stats.meshRenderersCulled;
            return;
        }
        const std::shared_ptr<Mesh>& drawn = renderer.MeshAtDistance(nearestDistance);
        if (drawn->Indices().empty()) return;
        ++stats.meshRenderersDrawn;
        if (drawn != mesh) ++stats.distantMeshesDrawn;
        const Material* material = renderer.DrawnMaterial();
        if (material == nullptr) material = &DefaultMaterial();

        const Color& color = material->GetColor();
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const BatchKey key{drawn.get(), material->MainTexture().get(), {color.r, color.g, color.b, color.a}, mirrored};
        bool added = false;
        Batch& batch = BatchFor(key, added);
        if (added) {
            batch.mesh = drawn;
            batch.material = material;
            batch.transparent = material->GetColor().a < kOpaqueAlpha;
            batch.mirrored = mirrored;
            batch.nearestDistance = std::numeric_limits<float>::max();
        }
        batch.nearestDistance = std::min(batch.nearestDistance, glm::distance(world.center, view.cameraPosition));

        Instance& instance = batch.instances.emplace_back();
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) instance.modelRows[row * 4 + column] = model[column][row];
        }
    });
    stats.meshBatches = static_cast<int>(batchCount_);
    stats.shadowBlobs = static_cast<int>(blobs_.size());
    UploadInstances();
}

MeshPass::Batch& MeshPass::BatchFor(const BatchKey& key, bool& added) {
    const BatchKeyBits bits = key.Bits();
    auto at = std::lower_bound(batchIndex_.begin(), batchIndex_.end(), bits,
                               [](const auto& entry, const BatchKeyBits& wanted) { return entry.first < wanted; });
    added = at == batchIndex_.end() || at->first != bits;
    if (!added) return batches_[at->second];
    if (batchCount_ == batches_.size()) batches_.emplace_back();
    batchIndex_.insert(at, {bits, batchCount_});
    return batches_[batchCount_++];
}

void MeshPass::AddBlob(const Bounds& bounds, const BlobShadowSettings& shadows, const FrameView& view) {
    const float halfWidest = std::max(bounds.extents.x, bounds.extents.z);
    if (halfWidest <= 0.0f || halfWidest * 2.0f > shadows.maxFootprintUnits) return;
    if (bounds.extents.y < shadows.minHeightToWidth * halfWidest) return;
    const float heightAbove = std::max(0.0f, bounds.Min().y - shadows.groundHeightUnits);
    if (bounds.Max().y < shadows.groundHeightUnits) return;  // under the ground
    const float fade = 1.0f - std::clamp(heightAbove / std::max(shadows.fadeHeightUnits, 1e-3f), 0.0f, 1.0f);
    const float opacity = shadows.opacity * fade;
    if (opacity <= 0.0f) return;
    const float halfX = bounds.extents.x * shadows.sizeScale;
    const float halfZ = bounds.extents.z * shadows.sizeScale;
    const Vector3 center{bounds.center.x, shadows.groundHeightUnits + kBlobLiftUnits, bounds.center.z};
    if (!view.MayBeVisible(Bounds{center, Vector3(halfX, 0.0f, halfZ)})) return;
    blobs_.push_back(Blob{{center.x, center.y, center.z, halfX}, {halfZ, opacity}});
}

void MeshPass::UploadInstances() {
    upload_.clear();
    for (std::size_t i = 0; i < batchCount_; ++i) {
        Batch& batch = batches_[i];
        batch.firstUploaded = upload_.size();
        upload_.insert(upload_.end(), batch.instances.begin(), batch.instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(), GL_STREAM_DRAW);
}

// --- drawing -------------------------------------------------------------------------------

void MeshPass::UseMeshProgram(const FrameView& view, const RenderEnvironment& environment) {
    glUseProgram(meshProgram_);
    SetWorldUniforms(meshWorldUniforms_, view, environment.fog);
    glUniform3fv(lightDirectionUniform_, 1, &view.lightDirection[0]);
    glUniform3fv(lightColorUniform_, 1, &view.lightColor[0]);
    const AmbientSettings& ambient = environment.ambient;
    glUniform3f(ambientSkyUniform_, ambient.skyColor.r, ambient.skyColor.g, ambient.skyColor.b);
    glUniform3f(ambientGroundUniform_, ambient.groundColor.r, ambient.groundColor.g, ambient.groundColor.b);
    glActiveTexture(GL_TEXTURE0);
}

void MeshPass::DrawBatch(const Batch& batch, const FrameView& view) {
    const GpuMesh& gpu = resources_.MeshFor(batch.mesh);
    const GLuint texture = resources_.TextureFor(batch.material->MainTexture());
    glBindTexture(GL_TEXTURE_2D, texture);
    const Color& color = batch.material->GetColor();
    glUniform4f(materialColorUniform_, color.r, color.g, color.b, color.a);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = batch.firstUploaded * sizeof(Instance);
    for (GLuint row = 0; row < 3; ++row) {
        glVertexAttribPointer(kModelRowSlot + row, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, modelRows) + row * 4 * sizeof(float)));
    }
    // Mirrored objects' front faces wind the other way round on screen.
    if (batch.mirrored) glFrontFace(GL_CCW);
    DrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, static_cast<GLsizei>(batch.instances.size()));
    if (batch.mirrored) glFrontFace(GL_CW);
}

void MeshPass::DrawOpaque(const FrameView& view, const RenderEnvironment& environment) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    UseMeshProgram(view, environment);
    for (std::size_t i = 0; i < batchCount_; ++i) {
        if (!batches_[i].transparent) DrawBatch(batches_[i], view);
    }
    glBindVertexArray(0);
}

void MeshPass::DrawShadows(const FrameView& view, const RenderEnvironment& environment) {
    if (blobs_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glUseProgram(blobProgram_);
    SetWorldUniforms(blobWorldUniforms_, view, environment.fog);
    blobQuads_.Stream(blobInstances_, blobs_.data(), blobs_.size() * sizeof(Blob));
    DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs_.size()));
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void MeshPass::DrawTransparent(const FrameView& view, const RenderEnvironment& environment) {
    transparentOrder_.clear();
    for (std::size_t i = 0; i < batchCount_; ++i) {
        if (batches_[i].transparent) transparentOrder_.push_back(i);
    }
    if (transparentOrder_.empty()) return;
    // Far batches first; within a batch the order is the renderers' (instancing has no sort).
    std::sort(transparentOrder_.begin(), transparentOrder_.end(), [&](std::size_t a, std::size_t b) {
        return batches_[a].nearestDistance > batches_[b].nearestDistance;
    });
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    UseMeshProgram(view, environment);
    for (std::size_t index : transparentOrder_) DrawBatch(batches_[index], view);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void MeshPass::EndFrame() {
    for (std::size_t i = 0; i < batchCount_; ++i) {
        batches_[i].mesh.reset();
        batches_[i].material = nullptr;
    }
}

}  // namespace engine::gl
