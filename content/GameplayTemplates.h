#pragma once
// The templates of the gameplay scene: road segment, ground pieces of each environment,
// lamps, pickups, traffic cars and the two particle effects. Each function creates an
// inactive template in the scene being built and returns it.
//
// The segment template ("Path", tagged "Finish", with a PathController): child 0 is the road
// surface with its mesh and a solid collider, then the two side walls (trigger colliders
// tagged "LeftWall" / "RightWall"), then the six spots (three lanes, two rows; the first spot
// carries the lane-stripe mesh). The root has no collider: the recycler retires a segment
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

struct GameplayMaterials {
    std::shared_ptr<engine::Material> road, wall, stripe, lamp, moneyPack, healthPack, playerCar;
    std::vector<std::shared_ptr<engine::Material>> trafficCars;  // one per car template
    std::vector<std::shared_ptr<engine::Material>> decor;        // one per environment
    std::shared_ptr<engine::Material> ground;                    // shared by every ground piece

    static GameplayMaterials Make(std::shared_ptr<engine::Material> ground);
};

engine::SceneObject& MakeSegmentTemplate(const GameplayMaterials& materials);
// Two left and two right ground pieces (plain, and with a decoration) and the colour of each
// of the layout's environments.
std::vector<EnvironmentData> MakeEnvironments(const GameplayMaterials& materials);
engine::Color EnvironmentGroundColor(int environment);
engine::SceneObject& MakeLampTemplate(const GameplayMaterials& materials, bool leftSide);
engine::SceneObject& MakeMoneyPackTemplate(const GameplayMaterials& materials);
engine::SceneObject& MakeHealthPackTemplate(const GameplayMaterials& materials);
std::vector<engine::Ref<engine::SceneObject>> MakeTrafficCarTemplates(const GameplayMaterials& materials);
engine::ParticleSystem& MakeCarBurningParticleTemplate();
engine::ParticleSystem& MakeMoneyExplodeParticleTemplate();

}  // namespace content
