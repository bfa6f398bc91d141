#pragma once
// The templates of the gameplay scene: road segment, ground pieces of each environment,
// lamps, pickups, traffic cars and the two particle effects. Each function creates an
// inactive template in the scene being built, with its final model (through assets::, so a
// file in the assets folder replaces it) and effect style, and returns it.
//
// The segment template ("Path", tagged "Finish", with a PathController): child 0 is the road
// surface with its mesh and a solid collider, then the two side walls (trigger colliders
// tagged "LeftWall" / "RightWall"), then the six spots (three lanes, two rows; the first spot
// carries a stripe mesh, not drawn, whose length tells the segment how far from a spot cars may
// stand: the road model has its own markings). The root has no collider: the recycler retires a segment
// through a child's collider, which places the next one; a collider on the root would be
// retired alone and leave the road short.

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/EnvironmentData.h"

namespace content {

engine::SceneObject& MakeSegmentTemplate();
// Two left and two right ground pieces (decoration variants a and b) and the colour of each of
// the layout's environments. Every slab is drawn with `groundMaterial`, whose colour the road
// builder blends from one environment's to the next.
std::vector<EnvironmentData> MakeEnvironments(const std::shared_ptr<engine::Material>& groundMaterial);
engine::Color EnvironmentGroundColor(int environment);
engine::SceneObject& MakeLampTemplate(bool leftSide);
engine::SceneObject& MakeMoneyPackTemplate();
engine::SceneObject& MakeHealthPackTemplate();
// One per traffic model (saloon, van, bus), each with its distant model and a trigger shell.
std::vector<engine::Ref<engine::SceneObject>> MakeTrafficCarTemplates();
engine::ParticleSystem& MakeCarBurningParticleTemplate();
engine::ParticleSystem& MakeMoneyExplodeParticleTemplate();

}  // namespace content
