// Mesh batches (instanced by mesh + material) and the blob shadows of their casters.

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/gl/GlScenePasses.h"
#include "engine/render/gl/GlShaderSources.h"
#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {
namespace {

// What a renderer without any material draws with.
const Material& DefaultMaterial() {
    // Built on first use and kept until the program ends, so a batch can hold its address like
    // that of any other material.
    static const Material material("Default");
    return material;
}

// An alpha below this makes a batch transparent: 0.99 is blended, 0.9995 still counts as opaque.
constexpr float kOpaqueAlpha = 0.999f;
constexpr float kBlobLiftUnits = 0.02f;  // above the ground plane, against z-fighting

}  // namespace

// Builds one of two variants from the same sources: the textured one has a define put ahead of
// both stages. If the build fails, the result comes back with program 0 and no uniform locations
// looked up.
MeshPass::MeshProgram MeshPass::BuildMeshProgram(bool textured, std::string* error) {
    const std::string defines = textured ? shaders::kMeshTexturedDefine : "";
    const std::string vertex = defines + shaders::kFogAmountFunction + shaders::kMeshVertex;
    const std::string fragment = defines + shaders::kMeshFragment;
    MeshProgram built;
    built.program = BuildProgram(vertex.c_str(), fragment.c_str(), textured ? "textured mesh" : "mesh", error);
    if (built.program == 0) return built;
    built.world = FindWorldUniforms(built.program);
    built.materialColor = glGetUniformLocation(built.program, "uMaterialColor");
    built.lightDirection = glGetUniformLocation(built.program, "uLightDirection");
    built.lightColor = glGetUniformLocation(built.program, "uLightColor");
    built.ambientSky = glGetUniformLocation(built.program, "uAmbientSky");
    built.ambientGround = glGetUniformLocation(built.program, "uAmbientGround");
    if (textured) {
        // glUniform1i writes to the program in use, so this one must be made current first. The
        // sampler's unit stays with the program and needs no setting per frame.
        State().UseProgram(built.program);
        glUniform1i(glGetUniformLocation(built.program, "uMainTexture"), 0);
    }
    return built;
}

MeshPass::MeshPass(GlResourceCache& resources, std::string* error) : resources_(resources) {
    plainProgram_ = BuildMeshProgram(false, error);
    texturedProgram_ = BuildMeshProgram(true, error);
    const std::string blobVertex = std::string(shaders::kFogAmountFunction) + shaders::kBlobVertex;
    blobProgram_ = BuildProgram(blobVertex.c_str(), shaders::kBlobFragment, "blob shadow", error);
    if (blobProgram_ != 0) {
        blobWorldUniforms_ = FindWorldUniforms(blobProgram_);
    }
    glGenBuffers(1, &instanceBuffer_);
    // Room for a busy scene's frame from the start, so that play does not grow the lists the
    // first time it meets more batches, instances or shadows than before.
    batches_.resize(kBatchesReserved);
    // batches_ is resized, not just reserved, because its elements are slots used again frame
    // after frame; batchCount_ tells how many of them the current frame fills.
    for (Batch& batch : batches_) batch.instances.reserve(kInstancesPerBatchReserved);
    batchIndex_.reserve(kBatchesReserved);
    opaqueOrder_.reserve(kBatchesReserved);
    transparentOrder_.reserve(kBatchesReserved);
    upload_.reserve(kInstancesReserved);
    blobs_.reserve(kBlobsReserved);

    const std::size_t corners = blobQuads_.AddBuffer(2 * sizeof(float), {{0, 2, 0}});
    blobQuads_.Fill(corners, kQuadCorners, sizeof kQuadCorners);
    blobInstances_ = blobQuads_.AddBuffer(sizeof(Blob), {{1, 4, offsetof(Blob, centerAndHalfX)}, {2, 2, offsetof(Blob, halfZAndOpacity)}}, 1);
}

MeshPass::~MeshPass() {
    // GL may hand out deleted names again, so the state cache must not go on taking these for the
    // bound ones.
    State().Forget();
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteProgram(plainProgram_.program);
    glDeleteProgram(texturedProgram_.program);
    glDeleteProgram(blobProgram_);
}

// --- gathering -----------------------------------------------------------------------------

void MeshPass::StartCollecting() {
    // Clearing a slot's list keeps its capacity, so a frame like the last one allocates nothing
    // here. Slots from batchCount_ on hold no instances already.
    for (std::size_t i = 0; i < batchCount_; ++i) batches_[i].instances.clear();
    batchCount_ = 0;
    batchIndex_.clear();
    blobs_.clear();
    // Uniform values outlast the frame but the camera, lights and fog may change, so each program
    // must write them again at its first use. The remembered colour is dropped too.
    for (MeshProgram* program : {&plainProgram_, &texturedProgram_}) {
        program->frameUniformsSet = false;
        program->materialColorSet.reset();
    }
}

// Sets up a slot for its first instance. The mesh is held by shared ownership, the material by
// plain address, so the material must live until the frame's draws are done. A texture with no
// width or height counts as none, which sends the batch to the plain program.
void MeshPass::StartBatch(Batch& batch, const std::shared_ptr<Mesh>& mesh, const Material& material, bool mirrored) {
    batch.mesh = mesh;
    batch.material = &material;
    const std::shared_ptr<Texture>& texture = material.MainTexture();
    const bool textured = texture && texture->Width() > 0 && texture->Height() > 0;
    batch.texture = textured ? resources_.TextureFor(texture) : 0;
    batch.transparent = material.GetColor().a < kOpaqueAlpha;
    batch.mirrored = mirrored;
    batch.firstIndex = 0;  // the whole mesh unless its clusters say otherwise
    batch.indexCount = 0;
    batch.nearestDistance = std::numeric_limits<float>::max();
}

// Gathers what the frame's draws need: each active renderer may add a shadow blob and, if in view,
// one instance per visible run of its mesh. The instances are uploaded at the end, so this must
// run before the Draw methods.
void MeshPass::Collect(const FrameView& view, const RenderEnvironment& environment, RenderFrameStats& stats) {
    StartCollecting();

    RenderRegistry<MeshRenderer>::ForEachActive([&](MeshRenderer& renderer) {
        const std::shared_ptr<Mesh>& mesh = renderer.SharedMesh();
        if (!mesh || mesh->TriangleCount() == 0) return;
        const Matrix4 model = renderer.GetTransform().LocalToWorldMatrix();
        const Bounds world = mesh->LocalBounds().Transformed(model);
        // Comes before the visibility test because a caster outside the view can still have its
        // shadow inside it; AddBlob tests the blob's own bounds.
        if (renderer.CastShadows() && environment.shadows.enabled) AddBlob(world, environment.shadows, view);
        const float nearestDistance = view.NearestDistanceTo(world);
        if (!view.MayBeVisible(world, nearestDistance)) {
            ++stats.meshRenderersCulled;
            return;
        }
        const std::shared_ptr<Mesh>& drawn = renderer.MeshAtDistance(nearestDistance);
        // The mesh chosen for the distance may differ from the one tested above, so it is checked
        // for triangles again.
        if (drawn->TriangleCount() == 0) return;
        ++stats.meshRenderersDrawn;
        if (drawn != mesh) ++stats.distantMeshesDrawn;
        const Material* material = renderer.DrawnMaterial();
        if (material == nullptr) material = &DefaultMaterial();
        const Color& color = material->GetColor();
        // A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) gives -1
        // and counts as mirrored, (-1, -1, 1) gives 1 and does not. It belongs to the key because
        // culling is set once per batch.
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        // The key takes the material's texture and colour rather than its address, so two
        // materials alike in both can share a batch. The closing zeros, first index and index
        // count, stand for the whole mesh.
        BatchKey key{drawn.get(), material->MainTexture().get(), {color.r, color.g, color.b, color.a}, mirrored, 0, 0};
        const std::vector<MeshCluster>& clusters = drawn->Clusters();
        if (clusters.empty()) {
            AddInstance(key, drawn, *material, model, world, view);
            return;
        }
        // Neighbouring clusters in view are drawn as one run: fewer draws, the same triangles.
        bool runOpen = false;
        // Take clusters of 300 indices starting at 0, 300, 600 and 900, with the third out of
        // view. The first two grow one run to first 0, count 600; the third closes it; the fourth
        // opens another with first 900, count 300. The count is measured from the run's start, so
        // neighbours in the list must also be neighbours in the index buffer.
        for (const MeshCluster& cluster : clusters) {
            if (!view.MayBeVisible(cluster.bounds.Transformed(model))) {
                ++stats.meshClustersCulled;
                if (runOpen) AddInstance(key, drawn, *material, model, world, view);
                runOpen = false;
                continue;
            }
            if (!runOpen) key.firstIndex = cluster.firstIndex;
            key.indexCount = cluster.firstIndex + cluster.indexCount - key.firstIndex;
            runOpen = true;
        }
        // Closes a run that reaches the last cluster, which no culled cluster has ended.
        if (runOpen) AddInstance(key, drawn, *material, model, world, view);
    });
    stats.meshBatches = static_cast<int>(batchCount_);
    stats.shadowBlobs = static_cast<int>(blobs_.size());
    UploadInstances();
}

void MeshPass::AddInstance(const BatchKey& key, const std::shared_ptr<Mesh>& mesh, const Material& material,
                           const Matrix4& model, const Bounds& world, const FrameView& view) {
    bool added = false;
    Batch& batch = BatchFor(key, added);
    if (added) {
        StartBatch(batch, mesh, material, key.mirrored);
        // StartBatch has just reset the range to the whole mesh, so the run's range must be set
        // after it. Later instances need no such step: the range is part of the key they matched.
        batch.firstIndex = key.firstIndex;
        batch.indexCount = key.indexCount;
    }
    // Measured to the centre of the whole object, even for a run of clusters. Both draw orders
    // sort by this value.
    batch.nearestDistance = std::min(batch.nearestDistance, glm::distance(world.center, view.cameraPosition));

    // A slot serves whichever batch comes to it in a frame, so a slot that must grow takes
    // room for the most instances any batch has held: the lists stop growing once every
    // slot has met the largest batch rather than each its own.
    if (batch.instances.size() == batch.instances.capacity()) {
        // A slot full at 100 instances asks for room for at least 200, or more if another slot has
        // already needed more.
        mostInstancesInABatch_ = std::max({mostInstancesInABatch_, 2 * batch.instances.size(), kInstancesPerBatchReserved});
        batch.instances.reserve(mostInstancesInABatch_);
    }
    Instance& instance = batch.instances.emplace_back();
    for (int row = 0; row < 3; ++row) {
        // glm indexes the column first, so this transposes into rows: the translation lands in
        // elements 3, 7 and 11. The fourth row is left out, being 0, 0, 0, 1 for an affine
        // transform.
        for (int column = 0; column < 4; ++column) instance.modelRows[row * 4 + column] = model[column][row];
    }
}

// Finds the key's slot by binary search in batchIndex_, a list of key bits and slot numbers kept
// sorted by the bits; an unknown key gets the next free slot. The returned reference holds until a
// later call, which may grow batches_ and move its elements.
MeshPass::Batch& MeshPass::BatchFor(const BatchKey& key, bool& added) {
    const BatchKeyBits bits = key.Bits();
    auto at = std::lower_bound(batchIndex_.begin(), batchIndex_.end(), bits,
                               [](const auto& entry, const BatchKeyBits& wanted) { return entry.first < wanted; });
    added = at == batchIndex_.end() || at->first != bits;
    if (!added) return batches_[at->second];
    if (batchCount_ == batches_.size()) {
        // Whole slots are kept: the index gets room for as many, so neither grows again until
        // a frame holds more batches than any before.
        const auto position = at - batchIndex_.begin();
        batches_.emplace_back();
        batchIndex_.reserve(batches_.capacity());
        // The reserve may have moved the index's storage and left the old iterator invalid, so it
        // is made anew from the saved position.
        at = batchIndex_.begin() + position;
    }
    batchIndex_.insert(at, {bits, batchCount_});
    return batches_[batchCount_++];
}

void MeshPass::AddBlob(const Bounds& bounds, const BlobShadowSettings& shadows, const FrameView& view) {
    const float halfWidest = std::max(bounds.extents.x, bounds.extents.z);
    // Extents are half sizes, hence the doubling: extents of 3 by 1 on the ground make a footprint
    // 6 wide. Anything wider than the limit gets no blob.
    if (halfWidest <= 0.0f || halfWidest * 2.0f > shadows.maxFootprintUnits) return;
    // Leaves out flat things. With a ratio of 0.5 and a half width of 2, the half height must be
    // at least 1.
    if (bounds.extents.y < shadows.minHeightToWidth * halfWidest) return;
    const float heightAbove = std::max(0.0f, bounds.Min().y - shadows.groundHeightUnits);
    if (bounds.Max().y < shadows.groundHeightUnits) return;  // under the ground
    // A caster whose underside is 1 unit up, with a fade height of 4, keeps 0.75 of the opacity;
    // at 4 units or more nothing is left and the blob is dropped below. The small minimum keeps a
    // fade height of zero from dividing by zero.
    const float fade = 1.0f - std::clamp(heightAbove / std::max(shadows.fadeHeightUnits, 1e-3f), 0.0f, 1.0f);
    const float opacity = shadows.opacity * fade;
    if (opacity <= 0.0f) return;
    const float halfX = bounds.extents.x * shadows.sizeScale;
    const float halfZ = bounds.extents.z * shadows.sizeScale;
    const Vector3 center{bounds.center.x, shadows.groundHeightUnits + kBlobLiftUnits, bounds.center.z};
    if (!view.MayBeVisible(Bounds{center, Vector3(halfX, 0.0f, halfZ)})) return;
    blobs_.push_back(Blob{{center.x, center.y, center.z, halfX}, {halfZ, opacity}});
}

// Joins the lists of all batches into one buffer and notes where each begins: batches of 3, 5 and
// 2 instances start at 0, 3 and 8. The batches keep their own lists, whose sizes DrawBatch uses as
// instance counts.
void MeshPass::UploadInstances() {
    upload_.clear();
    for (std::size_t i = 0; i < batchCount_; ++i) {
        Batch& batch = batches_[i];
        batch.firstUploaded = upload_.size();
        upload_.insert(upload_.end(), batch.instances.begin(), batch.instances.end());
    }
    State().BindArrayBuffer(instanceBuffer_);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(), GL_STREAM_DRAW);
}

// --- drawing -------------------------------------------------------------------------------

void MeshPass::UseMeshProgram(MeshProgram& program, const FrameView& view, const RenderEnvironment& environment) {
    State().UseProgram(program.program);
    // The flag is cleared by StartCollecting alone, so all mesh draws between two collections must
    // share one view and environment: a different one passed later would not reach the program.
    if (program.frameUniformsSet) return;
    program.frameUniformsSet = true;
    SetWorldUniforms(program.world, view, environment.fog);
    glUniform3fv(program.lightDirection, 1, &view.lightDirection[0]);
    glUniform3fv(program.lightColor, 1, &view.lightColor[0]);
    const AmbientSettings& ambient = environment.ambient;
    glUniform3f(program.ambientSky, ambient.skyColor.r, ambient.skyColor.g, ambient.skyColor.b);
    glUniform3f(program.ambientGround, ambient.groundColor.r, ambient.groundColor.g, ambient.groundColor.b);
}

void MeshPass::DrawBatch(const Batch& batch, const FrameView& view, const RenderEnvironment& environment) {
    MeshProgram& program = batch.texture != 0 ? texturedProgram_ : plainProgram_;
    UseMeshProgram(program, view, environment);
    if (batch.texture != 0) State().BindTexture(batch.texture);
    const Color& color = batch.material->GetColor();
    const std::array<float, 4> rgba{color.r, color.g, color.b, color.a};
    // Remembered per program, since each has its own copy of the uniform. After StartCollecting
    // nothing is remembered, so the first batch of a program writes its colour.
    if (program.materialColorSet != rgba) {
        glUniform4f(program.materialColor, rgba[0], rgba[1], rgba[2], rgba[3]);
        program.materialColorSet = rgba;
    }
    const GpuMesh& gpu = resources_.MeshFor(batch.mesh);
    State().BindVertexArray(gpu.vertexArray);
    // glVertexAttribPointer records the currently bound array buffer in the currently bound vertex
    // array, so both binds must come before the loop.
    State().BindArrayBuffer(instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = batch.firstUploaded * sizeof(Instance);
    // The draw call is given no first instance, so the attribute offsets select it instead: a
    // batch with firstUploaded 3 starts three Instance sizes into the buffer, and its row 2 lies
    // 32 bytes after its row 0. They are set for each draw because batches of one mesh can share
    // its vertex array.
    for (GLuint row = 0; row < 3; ++row) {
        glVertexAttribPointer(kModelRowSlot + row, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, modelRows) + row * 4 * sizeof(float)));
    }
    // Mirrored objects' front faces wind the other way round on screen.
    State().SetCulling(batch.mirrored ? Culling::BackCounterClockwise : Culling::BackClockwise);
    // A run never reaches past the uploaded list (Mesh::SetClusters holds them to its triangles).
    const GLsizei indexCount = batch.indexCount > 0 ? static_cast<GLsizei>(batch.indexCount) : gpu.indexCount;
    assert(batch.firstIndex + static_cast<std::size_t>(indexCount) <= static_cast<std::size_t>(gpu.indexCount));
    // The last argument is an offset in bytes: a run starting at index 900 begins at byte 3600.
    DrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, static_cast<GLsizei>(batch.instances.size()),
                          batch.firstIndex * sizeof(std::uint32_t));
}

void MeshPass::DrawBatches(const std::vector<std::size_t>& order, const FrameView& view, const RenderEnvironment& environment) {
    for (std::size_t index : order) DrawBatch(batches_[index], view, environment);
}

void MeshPass::DrawOpaque(const FrameView& view, const RenderEnvironment& environment) {
    opaqueOrder_.clear();
    for (std::size_t i = 0; i < batchCount_; ++i) {
        if (!batches_[i].transparent) opaqueOrder_.push_back(i);
    }
    // Near batches first: the depth test then turns away most of what lies behind them before
    // it is shaded. Ties keep the order of collection, by the index (std::stable_sort would
    // take a buffer from the heap every frame).
    std::sort(opaqueOrder_.begin(), opaqueOrder_.end(), [&](std::size_t a, std::size_t b) {
        const float distanceA = batches_[a].nearestDistance;
        const float distanceB = batches_[b].nearestDistance;
        return distanceA < distanceB || (!(distanceB < distanceA) && a < b);
    });
    // Depth is written here so that the shadows and see-through batches drawn afterwards are
    // hidden behind opaque surfaces.
    State().SetDepth(DepthTest::Less, DepthWrites::On);
    State().SetBlend(BlendMode::Off);
    DrawBatches(opaqueOrder_, view, environment);
}

void MeshPass::DrawShadows(const FrameView& view, const RenderEnvironment& environment) {
    if (blobs_.empty()) return;
    // With depth writes off, overlapping blobs blend instead of cutting each other out.
    State().SetDepth(DepthTest::LessEqual, DepthWrites::Off);
    State().SetCulling(Culling::Off);
    State().SetBlend(BlendMode::OverKeepAlpha);
    // The negative offset draws the blobs slightly nearer in depth, on top of their lift above the
    // ground. It must be switched off again after the draw, or the transparent batches would be
    // shifted too.
    State().SetPolygonOffset(true, -1.0f, -2.0f);
    State().UseProgram(blobProgram_);
    SetWorldUniforms(blobWorldUniforms_, view, environment.fog);
    blobQuads_.Stream(blobInstances_, blobs_.data(), blobs_.size() * sizeof(Blob));
    // One instance per blob, each a strip of the four shared corners.
    DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blobs_.size()));
    State().SetPolygonOffset(false);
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
    // Still tested against the opaque depth, but not written: a see-through surface must not hide
    // another that happens to be drawn after it.
    State().SetDepth(DepthTest::Less, DepthWrites::Off);
    State().SetBlend(BlendMode::OverKeepAlpha);
    DrawBatches(transparentOrder_, view, environment);
}

void MeshPass::WarmUp(const FrameView& view, const RenderEnvironment& environment,
                      const std::vector<std::shared_ptr<Texture>>& textures) {
    // Stands in for Collect: a one-triangle batch of every look the draws treat apart (no
    // texture or each of `textures`, opaque and see-through) and a shadow blob; then the
    // frame's draws as they are.
    auto triangle = std::make_shared<Mesh>("Warm-up triangle");
    triangle->SetGeometry({{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}}, {0, 1, 2});
    std::vector<std::shared_ptr<Texture>> looks{nullptr};
    looks.insert(looks.end(), textures.begin(), textures.end());
    std::vector<Material> materials;
    materials.reserve(2 * looks.size());
    // Three textures give four looks with the untextured one, and so eight materials: four for
    // DrawOpaque at alpha 1 and four for DrawTransparent at 0.5.
    for (const float alpha : {1.0f, 0.5f}) {
        for (const std::shared_ptr<Texture>& texture : looks) {
            Material& material = materials.emplace_back("Warm-up", Color{1.0f, 1.0f, 1.0f, alpha});
            material.SetMainTexture(texture);
        }
    }
    StartCollecting();
    for (const Material& material : materials) {
        const Color& color = material.GetColor();
        bool added = false;
        // A texture listed twice yields the same key, so its slot is simply set up again and gains
        // a second instance.
        Batch& batch = BatchFor(BatchKey{triangle.get(), material.MainTexture().get(), {color.r, color.g, color.b, color.a}, false, 0, 0}, added);
        StartBatch(batch, triangle, material, false);
        batch.nearestDistance = 1.0f;
        Instance& instance = batch.instances.emplace_back();
        for (int row = 0; row < 3; ++row) {
            // An identity transform, leaving the triangle where its vertices put it.
            for (int column = 0; column < 4; ++column) instance.modelRows[row * 4 + column] = row == column ? 1.0f : 0.0f;
        }
    }
    blobs_.push_back(Blob{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f}});
    UploadInstances();
    DrawOpaque(view, environment);
    DrawShadows(view, environment);
    DrawTransparent(view, environment);
    // The batches point at materials local to this function, so those pointers are dropped before
    // it returns. StartCollecting then empties the lists and makes both mesh programs set their
    // uniforms afresh in the next frame.
    EndFrame();
    StartCollecting();
}

// Lets go of the meshes so that the batches do not keep alive one the game has dropped. The
// instance lists and batchCount_ stay until StartCollecting, so nothing may be drawn between this
// call and the next Collect: the batches have no mesh or material.
void MeshPass::EndFrame() {
    for (std::size_t i = 0; i < batchCount_; ++i) {
        batches_[i].mesh.reset();
        batches_[i].material = nullptr;
    }
}

}  // namespace engine::gl
