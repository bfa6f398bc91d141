/*
 * Supplies box meshes shifted off their origin and one shared white material.
 */
#include "content/Meshes.h"

#include <vector>

namespace content {

std::shared_ptr<engine::Mesh> MakeBoxMesh(const engine::Vector3& size, const engine::Vector3& center, std::string name) {
    const engine::Mesh box = engine::Mesh::MakeBox(size, name);
    std::vector<engine::Vector3> positions = box.Positions();
    // Only positions change; a shift leaves normals, UVs and indices valid. A box 2 high with
    // centre y = 1 spans 0 to 2.
    for (engine::Vector3& position : positions) position += center;
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetGeometry(std::move(positions), box.Indices());
    mesh->SetNormals(box.Normals());
    mesh->SetUvs(box.Uvs());
    return mesh;
}

const std::shared_ptr<engine::Material>& VertexColourMaterial() {
    // Made on the first call; changing it affects every user.
    static const auto material = std::make_shared<engine::Material>("VertexColours", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    return material;
}

}  // namespace content
