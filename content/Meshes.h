#pragma once
// Small shared pieces of the scene builders: boxes, optionally off-centre so that an object's
// origin can sit on the road while its body stands on top (a turntable, a measuring stripe), and
// the material every generated model is drawn with.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"

namespace content {

// A box of `size` whose centre is `center` in the object's local units.
std::shared_ptr<engine::Mesh> MakeBoxMesh(const engine::Vector3& size, const engine::Vector3& center, std::string name);

// White: the models carry their colours in their vertices, so one material draws them all (and
// lets the game's flashes and burns tint a model as a whole, on the renderer's own copy).
const std::shared_ptr<engine::Material>& VertexColourMaterial();

}  // namespace content
