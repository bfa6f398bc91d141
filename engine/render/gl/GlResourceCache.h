#pragma once
// GPU copies of the shared meshes and textures the scene draws with, made on first use and
// re-uploaded when the source's Version() changes. Entries are keyed by the source object and
// hold a weak reference to it, so a mesh freed and another allocated at the same address is
// never mistaken for the old one; entries whose source is gone are freed by Sweep().

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

// Vertex attribute slots shared by every mesh program.
enum AttributeSlot : GLuint {
    kPositionSlot = 0,
    kNormalSlot = 1,
    kColorSlot = 2,
    kUvSlot = 3,
    kModelRowSlot = 4,       // 4..6: the instance's model matrix, its top three rows
};

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

class GlResourceCache {
public:
    GlResourceCache();
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    const GpuMesh& MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);  // the white texture when empty
    GLuint WhiteTexture() const { return whiteTexture_; }
    void Sweep();  // frees the copies of meshes and textures that no longer exist

    std::size_t MeshCount() const { return meshes_.size(); }
    std::uint64_t MeshUploads() const { return meshUploads_; }  // meshes prepared so far, re-uploads included
    std::size_t TextureCount() const { return textures_.size(); }

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> source;
        std::uint64_t version = 0;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> source;
        std::uint64_t version = 0;
        GLuint name = 0;
    };
    static void Upload(const Mesh& mesh, GpuMesh& gpu);
    static void Free(GpuMesh& gpu);

    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    GLuint whiteTexture_ = 0;
    std::uint64_t meshUploads_ = 0;
};

}  // namespace engine::gl
