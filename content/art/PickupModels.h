#pragma once
// The two pickups of the road, built in code and centred on their origin (they float above
// the road): a bundle of banknotes under a stack of coins, and a white first-aid box with a
// red cross on every side.
//
//   renderer.SetSharedMesh(art::MakeMoneyPackMesh());   // "money_pack"
//   renderer.SetSharedMesh(art::MakeHealthPackMesh());  // "health_pack"

#include <memory>

#include "engine/core/Mesh.h"

namespace content::art {

std::shared_ptr<engine::Mesh> MakeMoneyPackMesh();   // about 1.3 x 1.0 x 1.0 units
std::shared_ptr<engine::Mesh> MakeHealthPackMesh();  // about 1.1 units on every side

}  // namespace content::art
