#pragma once
// Draws a shared mesh with a material at its object's placement.
//
//   auto& renderer = car.AddComponent<MeshRenderer>();
//   renderer.SetSharedMesh(carMesh);              // shared with colliders and other renderers
//   renderer.SetSharedMaterial(carMaterial);      // shared: its colour changes every user
//   renderer.GetMaterial().SetColor(flashWhite);  // this renderer's own copy from now on
//
// Material instance: the first GetMaterial() copies the shared material into an instance that
// only this renderer draws with; later changes to either no longer reach the other. Setting a
// new shared material drops the instance. A clone (Instantiate) shares the mesh and the shared
// material and gets its own copy of the original's instance, if it had one.
//
// Level of detail: a renderer may name a simpler mesh to draw when its whole mesh is at least
// some distance from the camera (the bounds, culling and shadows stay the full mesh's):
//
//   renderer.SetDistantMesh(simplerTrees, 100.0f);   // from 100 units on

#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/CopiedAs.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class MeshRenderer : public Component, public RenderListed<MeshRenderer> {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);  // drops the instance
    // This renderer's own material, made on first use from the shared material (or a white
    // "Default" material when there is none).
    Material& GetMaterial();
    bool HasMaterialInstance() const { return instance_ != nullptr; }
    // What the back end draws with: the instance if there is one, else the shared material.
    const Material* DrawnMaterial() const;

    // The mesh's bounds through the object's LocalToWorldMatrix, as an axis-aligned box.
    // Without a mesh: an empty box at the object's position.
    Bounds WorldBounds() const;

    // nullptr (the default) draws SharedMesh() at every distance.
    void SetDistantMesh(std::shared_ptr<Mesh> mesh, float fromDistanceUnits);
    const std::shared_ptr<Mesh>& DistantMesh() const { return distantMesh_; }
    float DistantMeshFromUnits() const { return distantFromUnits_; }
    // What to draw when the nearest point of the world bounds is this far from the camera.
    const std::shared_ptr<Mesh>& MeshAtDistance(float distanceUnits) const {
        return distantMesh_ && distanceUnits >= distantFromUnits_ ? distantMesh_ : mesh_;
    }

    bool CastShadows() const { return castShadows_; }
    void SetCastShadows(bool cast) { castShadows_ = cast; }

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> sharedMaterial_;
    // The clone's look starts as the original's, but a flash on one must not reach the other.
    OwnCopyWhenCopied<Material> instance_;
    std::shared_ptr<Mesh> distantMesh_;
    float distantFromUnits_ = 0.0f;
    bool castShadows_ = true;
};

}  // namespace engine
