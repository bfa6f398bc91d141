/*
 * Settles which material and mesh settings a renderer uses: an instance, once made, hides the
 * shared material until another is set.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    // A reference kept from GetMaterial() must not be used after this, even if the same material
    // was set again.
    instance_.reset();
}

void MeshRenderer::SetDistantMesh(std::shared_ptr<Mesh> mesh, float fromDistanceUnits) {
    distantMesh_ = std::move(mesh);
    // A NaN or negative distance would make the choice meaningless: from the camera on.
    distantFromUnits_ = fromDistanceUnits >= 0.0f ? fromDistanceUnits : 0.0f;
}

Material& MeshRenderer::GetMaterial() {
    if (!instance_) {
        instance_ = sharedMaterial_ ? sharedMaterial_->MakeInstance() : Material("Default").MakeInstance();
    }
    return *instance_;
}

// Null when the renderer has neither, so callers must check.
const Material* MeshRenderer::DrawnMaterial() const { return instance_ ? instance_.get() : sharedMaterial_.get(); }

Bounds MeshRenderer::WorldBounds() const {
    const Transform& transform = GetTransform();
    if (!mesh_) return {transform.Position(), Vector3(0.0f)};
    return mesh_->LocalBounds().Transformed(transform.LocalToWorldMatrix());
}

}  // namespace engine
