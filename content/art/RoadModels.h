#pragma once
// The road's pieces, built in code: the asphalt of one segment with its lane markings and
// kerbs, the side barrier, and the street lamp that stands beside the road.
//
//   renderer.SetSharedMesh(art::MakeRoadMesh(12.0f, 60.0f, 0.2f));   // top at y = 0
//
// Sizes are the layout's; the meshes fill them exactly (the road builder measures the road
// mesh to place the next segment, so its bounds must be the segment's footprint).

#include <memory>

#include "engine/core/Mesh.h"

namespace content::art {

// Asphalt of widthUnits x lengthUnits centred on the origin, its top at y = 0 and its bottom at
// -thicknessUnits; two dashed lane lines (lanes of a third of the width), solid edge lines and
// red and white kerbs inside the edges. "road_segment".
std::shared_ptr<engine::Mesh> MakeRoadMesh(float widthUnits, float lengthUnits, float thicknessUnits);
// A concrete barrier of widthUnits x heightUnits x lengthUnits standing on y = 0, centred on x
// and z, with red and white blocks along its top. "road_wall".
std::shared_ptr<engine::Mesh> MakeWallMesh(float widthUnits, float heightUnits, float lengthUnits);
// A street lamp standing on y = 0: pole, arm reaching over towards +x (armTowardsPlusX) or -x,
// and a glowing head. "lamp_left" / "lamp_right".
std::shared_ptr<engine::Mesh> MakeLampMesh(bool armTowardsPlusX);
inline constexpr float kLampPoleWidthUnits = 0.3f;
inline constexpr float kLampPoleHeightUnits = 6.0f;

}  // namespace content::art
