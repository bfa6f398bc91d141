#include "engine/render/gl/GlResourceCache.h"

#include <vector>

namespace engine::gl {
namespace {

// Interleaved vertex: position, normal, colour, uv.
struct Vertex {
    float position[3];
    float normal[3];
    float color[4];
    float uv[2];
};

// Face normals summed per corner: meshes that came without normals still shade.
std::vector<Vector3> NormalsOf(const Mesh& mesh) {
    if (mesh.Normals().size() == mesh.Positions().size()) return mesh.Normals();
    std::vector<Vector3> normals(mesh.Positions().size(), Vector3(0.0f));
    const auto& positions = mesh.Positions();
    const auto& indices = mesh.Indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = positions[indices[i]];
        const Vector3& b = positions[indices[i + 1]];
        const Vector3& c = positions[indices[i + 2]];
        const Vector3 face = glm::cross(b - a, c - a);
        for (std::size_t k = 0; k < 3; ++k) normals[indices[i + k]] += face;
    }
    for (Vector3& n : normals) n = glm::length(n) > 0.0f ? glm::normalize(n) : Vector3(0.0f, 1.0f, 0.0f);
    return normals;
}

}  // namespace

GlResourceCache::GlResourceCache() {
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResourceCache::~GlResourceCache() {
    for (auto& [key, entry] : meshes_) Free(entry.gpu);
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.name);
    glDeleteTextures(1, &whiteTexture_);
}

void GlResourceCache::Free(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = GpuMesh{};
}

void GlResourceCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    const auto& positions = mesh.Positions();
    const std::vector<Vector3> normals = NormalsOf(mesh);
    const bool hasColors = mesh.Colors().size() == positions.size();
    const bool hasUvs = mesh.Uvs().size() == positions.size();
    std::vector<Vertex> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Color color = hasColors ? mesh.Colors()[i] : Color{};
        const Vector2 uv = hasUvs ? mesh.Uvs()[i] : Vector2(0.0f);
        vertices[i] = Vertex{{positions[i].x, positions[i].y, positions[i].z},
                             {normals[i].x, normals[i].y, normals[i].z},
                             {color.r, color.g, color.b, color.a},
                             {uv.x, uv.y}};
    }
    if (gpu.vertexArray == 0) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kPositionSlot);
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormalSlot);
    glVertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kColorSlot);
    glVertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kUvSlot);
    glVertexAttribPointer(kUvSlot, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // The instance attributes are pointed into the frame's instance buffer at each draw.
    for (GLuint slot = kModelSlot; slot < kModelSlot + 4; ++slot) {
        glEnableVertexAttribArray(slot);
        glVertexAttribDivisor(slot, 1);
    }
    for (GLuint slot = kNormalMatrixSlot; slot < kNormalMatrixSlot + 3; ++slot) {
        glEnableVertexAttribArray(slot);
        glVertexAttribDivisor(slot, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.Indices().size());
}

const GpuMesh& GlResourceCache::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    MeshEntry& entry = meshes_[mesh.get()];
    const bool stale = entry.source.expired() || entry.source.lock() != mesh;
    if (stale || entry.version != mesh->Version() || entry.gpu.vertexArray == 0) {
        entry.source = mesh;
        entry.version = mesh->Version();
        Upload(*mesh, entry.gpu);
    }
    return entry.gpu;
}

GLuint GlResourceCache::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return whiteTexture_;
    TextureEntry& entry = textures_[texture.get()];
    const bool stale = entry.source.expired() || entry.source.lock() != texture;
    if (!stale && entry.version == texture->Version() && entry.name != 0) return entry.name;
    if (entry.name == 0) glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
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
    entry.width = texture->Width();
    entry.height = texture->Height();
    return entry.name;
}

void GlResourceCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
