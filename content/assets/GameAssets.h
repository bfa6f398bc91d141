#pragma once
// The game's models and sounds by what they are, each made once per program: the file in the
// assets folder under its name (AssetOverrides.h) when there is one, else generated in code.
// The scene builders ask here; the names are the ones the README lists for replacements.
//
//   renderer.SetSharedMesh(assets::CarMesh(art::CarModel::Bus));   // "car_bus"
//   assets::FillSoundSlots(soundManager);                          // all eight slots
//   assets::Footprint all = assets::LoadEverything();              // start-up figures

#include <cstddef>
#include <memory>
#include <string_view>

#include "content/art/CarModels.h"
#include "content/art/EnvironmentModels.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Mesh.h"

namespace VantryGames {
class SoundManager;
}

namespace content::assets {

std::shared_ptr<engine::Mesh> CarMesh(art::CarModel model);
std::shared_ptr<engine::Mesh> RoadMesh();        // "road_segment": the layout's segment footprint
std::shared_ptr<engine::Mesh> WallMesh();        // "road_wall"
std::shared_ptr<engine::Mesh> LampMesh(bool leftSide);  // "lamp_left" (arm over +x) / "lamp_right"
std::shared_ptr<engine::Mesh> MoneyPackMesh();   // "money_pack"
std::shared_ptr<engine::Mesh> HealthPackMesh();  // "health_pack"
std::shared_ptr<engine::Mesh> GroundSlabMesh(art::Environment environment);  // "ground_<env>"
std::shared_ptr<engine::Mesh> GroundDecorMesh(art::Environment environment, int variant, bool leftSide);

// The far-distance versions ("<name>_distant", MeshBuilder.h), for MeshRenderer::SetDistantMesh.
// A model replaced by a file keeps its own look at every distance: nullptr then, unless the
// folder has a "<name>_distant" file too.
std::shared_ptr<engine::Mesh> DistantCarMesh(art::CarModel model);
std::shared_ptr<engine::Mesh> DistantGroundDecorMesh(art::Environment environment, int variant, bool leftSide);
inline constexpr float kDistantModelsFromUnits = 100.0f;  // where the fog has begun to soften them

// The sound manager's slots by name: "background", "button", "coin", "healing", "hitCar",
// "rewarded", "unlock", "tick"; nullptr for any other name.
engine::AudioClipRef SlotSound(std::string_view slot);
inline constexpr std::string_view kSoundSlots[] = {"background", "button", "coin", "healing",
                                                   "hitCar",     "rewarded", "unlock", "tick"};
void FillSoundSlots(VantryGames::SoundManager& sounds);

// What all the content weighs once made.
struct Footprint {
    std::size_t meshCount = 0;
    std::size_t meshBytes = 0;  // vertex and index data
    std::size_t triangleCount = 0;
    std::size_t clipCount = 0;
    std::size_t clipBytes = 0;  // PCM samples
};
// Makes (or loads) every model and sound now and reports their size.
Footprint LoadEverything();

}  // namespace content::assets
