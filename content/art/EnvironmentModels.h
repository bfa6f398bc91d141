#pragma once
// The scenery beside the road, built in code, for the three environments a run passes
// through: a meadow (trees, fences, hay, a barn), a desert (cacti, red rocks, mesas) and a
// snowfield (snowy pines, snowmen, a log cabin). Each environment has two variants of ground
// piece on each side of the road.
//
//   auto slab = art::MakeGroundSlabMesh(48, 0.5f, 60, -0.2f, environment);  // tinted by the ground material
//   auto decor = art::MakeGroundDecorMesh(environment, variant, leftSide, 48, 60);  // white material
//
// A piece is a slab whose colour the shared ground material gives (its vertex colours are
// near white, a light pattern only), and a decoration mesh in its own colours standing on it.
// The decoration keeps clear of the barrier on the road's side and of the lamp's spot in the
// middle of the piece. Placement is fixed for each variant (its own seeded sequence), so the
// look never depends on the game's random numbers.

#include <array>
#include <memory>
#include <string>

#include "content/art/MeshBuilder.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace content::art {

enum class Environment { Meadow = 0, Desert = 1, Snow = 2 };
inline constexpr int kEnvironmentVariants = 2;  // ground pieces per side and environment

std::string EnvironmentAssetName(Environment environment);  // "meadow", "desert", "snow"

// A slab of widthUnits x thicknessUnits x lengthUnits, its top at topY, centred on x and z,
// with a faint pattern of the environment (mown stripes, dunes, drifts). "ground_<env>".
std::shared_ptr<engine::Mesh> MakeGroundSlabMesh(float widthUnits, float thicknessUnits, float lengthUnits, float topY,
                                                 Environment environment);
// The decoration of one ground piece of widthUnits x lengthUnits, standing on y = 0.
// "ground_<env>_<left|right>_<a|b>".
std::shared_ptr<engine::Mesh> MakeGroundDecorMesh(Environment environment, int variant, bool leftSide, float widthUnits,
                                                  float lengthUnits, Detail detail = Detail::Full);

}  // namespace content::art
