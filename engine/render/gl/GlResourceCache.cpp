/*
 * Turns engine meshes and textures into GL objects and hands back their names for drawing. MeshFor
 * and TextureFor look up an entry and compare its source and version with the object passed in; on
 * a mismatch they fill the GL copy again, otherwise they return at once. A mesh goes through
 * NormalsOf, is packed into 28-byte vertices, loses its duplicate corners in ShareEqualCorners,
 * and is then recorded in a vertex array. Binds go through the shared state cache, which has to
 * forget what it knows before names are deleted. The GL context must be current from construction
 * through destruction.
 */
#include "engine/render/gl/GlResourceCache.h"

#include "engine/render/gl/GlStateCache.h"

#include <cassert>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::gl {
namespace {

// Interleaved vertex, 28 bytes: position, normal packed 10:10:10:2, colour in bytes, uv. A
// software rasteriser fetches every byte of it for every vertex it shades.
struct Vertex {
    // Offsets are 0, 12, 16 and 20, so each member starts on a multiple of four and the compiler
    // has no gap to fill.
    float position[3];
    std::uint32_t packedNormal;
    std::uint8_t color[4];
    float uv[2];
};

std::uint32_t PackSigned10(float value) {
    const auto scaled = static_cast<std::int32_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(scaled) & 0x3ffu;
}

// GL_INT_2_10_10_10_REV: x in the low bits, w (unused) in the top two.
std::uint32_t PackNormal(const Vector3& normal) {
    // The normal (0, 1, 0) packs to 511 << 10, which is 0x7fc00.
    return PackSigned10(normal.x) | (PackSigned10(normal.y) << 10) | (PackSigned10(normal.z) << 20);
}

// Vertices are compared and hashed as bytes, so the layout must have no padding.
static_assert(sizeof(Vertex) == 28, "the vertex layout changed: padding would make equal corners differ");

// Hashing the raw bytes agrees with the memcmp below, as the map requires. Both tell 0.0 from
// -0.0, so corners differing just in that stay separate, which costs a vertex but draws the same.
struct VertexBytesHash {
    std::size_t operator()(const Vertex& vertex) const {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&vertex), sizeof(Vertex)));
    }
};
struct VertexBytesEqual {
    bool operator()(const Vertex& a, const Vertex& b) const { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }
};

// Corners that came out identical (two triangles of one flat quad share two) are kept once, so
// the vertex shader runs once for them. Mesh keeps only indices in range (Mesh::SetGeometry).
void ShareEqualCorners(std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
                       std::vector<std::uint32_t>& sharedIndices) {
    std::vector<Vertex> unique;
    unique.reserve(vertices.size());
    std::unordered_map<Vertex, std::uint32_t, VertexBytesHash, VertexBytesEqual> seen;
    seen.reserve(vertices.size());
    std::vector<std::uint32_t> remap(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // The size is read before the push, so a new corner is given the index it is about to
        // occupy. Corners A B C A C D leave A B C D in unique and 0 1 2 0 2 3 in remap.
        const auto [found, added] = seen.try_emplace(vertices[i], static_cast<std::uint32_t>(unique.size()));
        if (added) unique.push_back(vertices[i]);
        remap[i] = found->second;
    }
    sharedIndices.resize(indices.size());
    // The number and order of indices stay as they were, so a run given by first index and count,
    // as MeshPass batches have it, still covers the same triangles.
    for (std::size_t i = 0; i < indices.size(); ++i) sharedIndices[i] = remap[indices[i]];
    vertices = std::move(unique);
}

// Face normals summed per corner: meshes that came without normals still shade.
std::vector<Vector3> NormalsOf(const Mesh& mesh) {
    // One normal per position is required to use the mesh's own; any other count makes all of them
    // be computed.
    if (mesh.Normals().size() == mesh.Positions().size()) return mesh.Normals();
    std::vector<Vector3> normals(mesh.Positions().size(), Vector3(0.0f));
    const auto& positions = mesh.Positions();
    const auto& indices = mesh.Indices();
    // Writing the bound as i + 2 skips an incomplete last triangle and avoids the unsigned wrap
    // that size() - 2 would give on an empty list.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = positions[indices[i]];
        const Vector3& b = positions[indices[i + 1]];
        const Vector3& c = positions[indices[i + 2]];
        // Left unnormalised on purpose: the cross product's length is twice the triangle's area,
        // so large faces weigh more in a corner's sum.
        const Vector3 face = glm::cross(b - a, c - a);
        for (std::size_t k = 0; k < 3; ++k) normals[indices[i + k]] += face;
    }
    // A corner used by no triangle, or whose faces cancel out, sums to zero; normalising that
    // would divide by zero, so it points up instead.
    for (Vector3& n : normals) n = glm::length(n) > 0.0f ? glm::normalize(n) : Vector3(0.0f, 1.0f, 0.0f);
    return normals;
}

}  // namespace

GlResourceCache::GlResourceCache() {
    glGenTextures(1, &whiteTexture_);
    State().BindTexture(whiteTexture_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResourceCache::~GlResourceCache() {
    // Free forgets the cached bindings for each mesh, but the texture deletes below do not go
    // through it.
    State().Forget();
    for (auto& [key, entry] : meshes_) Free(entry.gpu);
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.name);
    glDeleteTextures(1, &whiteTexture_);
}

void GlResourceCache::Free(GpuMesh& gpu) {
    State().Forget();  // its names may be bound, and GL hands them out again
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    // Zeroed names make a later Upload into this struct generate new objects.
    gpu = GpuMesh{};
}

void GlResourceCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    const auto& positions = mesh.Positions();
    const std::vector<Vector3> normals = NormalsOf(mesh);
    // Colours and uvs count when there is one per position; otherwise every vertex gets the
    // default Color or uv (0, 0).
    const bool hasColors = mesh.Colors().size() == positions.size();
    const bool hasUvs = mesh.Uvs().size() == positions.size();
    std::vector<Vertex> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Color color = hasColors ? mesh.Colors()[i] : Color{};
        const Vector2 uv = hasUvs ? mesh.Uvs()[i] : Vector2(0.0f);
        vertices[i] = Vertex{{positions[i].x, positions[i].y, positions[i].z},
                             PackNormal(normals[i]),
                             {Color::ChannelToByte(color.r), Color::ChannelToByte(color.g), Color::ChannelToByte(color.b), Color::ChannelToByte(color.a)},
                             {uv.x, uv.y}};
    }
    std::vector<std::uint32_t> indices;
    ShareEqualCorners(vertices, mesh.Indices(), indices);
    // A re-upload keeps its names and replaces the buffers' contents, also when the entry's
    // address now belongs to another mesh.
    if (gpu.vertexArray == 0) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    State().BindVertexArray(gpu.vertexArray);
    State().BindArrayBuffer(gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is part of the vertex array's state, so this has to follow
    // BindVertexArray; done earlier, it would change whichever array was bound before.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kPositionSlot);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
    // buffer must still be bound here.
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormalSlot);
    // The packed format demands a size of 4 although w is unused; GL_TRUE scales the integers back
    // to -1..1.
    glVertexAttribPointer(kNormalSlot, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, packedNormal)));
    glEnableVertexAttribArray(kColorSlot);
    glVertexAttribPointer(kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kUvSlot);
    glVertexAttribPointer(kUvSlot, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // The instance attributes are pointed into the frame's instance buffer at each draw.
    for (GLuint slot = kModelRowSlot; slot < kModelRowSlot + 3; ++slot) {
        glEnableVertexAttribArray(slot);
        // A divisor of 1 advances these rows once per instance instead of once per vertex.
        glVertexAttribDivisor(slot, 1);
    }
    gpu.indexCount = static_cast<GLsizei>(indices.size());
}

// The mesh must not be null. The reference points into the map, where later insertions leave it
// valid, but a Sweep that erases the entry ends it.
const GpuMesh& GlResourceCache::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    // A mesh not seen before gets a default entry here, whose empty weak pointer counts as expired
    // and so leads to the upload.
    MeshEntry& entry = meshes_[mesh.get()];
    const bool stale = entry.source.expired() || entry.source.lock() != mesh;
    if (stale || entry.version != mesh->Version() || entry.gpu.vertexArray == 0) {
        assert(mesh->HasCpuCopy() && "render: this render-only mesh gave its CPU copy to another renderer's upload; do not mark it render-only");
        entry.source = mesh;
        entry.version = mesh->Version();
        Upload(*mesh, entry.gpu);
        ++meshUploads_;
        // Has to come after Upload, which reads the positions, colours, uvs and indices from that
        // copy.
        mesh->ReleaseCpuCopy();  // when render-only: the GPU copy is the one drawn from now on
    }
    return entry.gpu;
}

// A cached texture is returned without being bound, so callers have to bind the name themselves.
GLuint GlResourceCache::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return whiteTexture_;
    TextureEntry& entry = textures_[texture.get()];
    const bool stale = entry.source.expired() || entry.source.lock() != texture;
    // Version and source must both match: a new texture at a recycled address could carry the same
    // version number as the old one.
    if (!stale && entry.version == texture->Version() && entry.name != 0) return entry.name;
    if (entry.name == 0) glGenTextures(1, &entry.name);
    State().BindTexture(entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows run bottom to top in Texture, which is the order GL expects: uv (0, 0) is the
    // first pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.source = texture;
    entry.version = texture->Version();
    return entry.name;
}

void GlResourceCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            // The GL objects go before the entry, since erasing it destroys the struct holding
            // their names without deleting them in GL.
            Free(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            // GL may give a deleted name to the next texture, and a stale cached binding would
            // then make its bind look redundant and be skipped.
            State().Forget();
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
