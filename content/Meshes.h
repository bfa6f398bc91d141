#pragma once
// Generated meshes of the placeholder look: boxes, optionally off-centre so that an object's
// origin can sit on the road while its body stands on top.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace content {

// A box of `size` whose centre is `center` in the object's local units.
std::shared_ptr<engine::Mesh> MakeBoxMesh(const engine::Vector3& size, const engine::Vector3& center, std::string name);

}  // namespace content
