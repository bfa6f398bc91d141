#pragma once
// Puts a tuning file's values (TuningFile.h) onto the editor values of the scenes. The tuning
// is kept per engine; each scene builder hands its components over once they are built, before
// the scene's first frame, so the components start with the tuned values. Only the keys the
// file set are written: with no tuning (or an empty one) every scene is exactly as built.
//
//   content::tuning::InstallTuning(engine, LoadAssetsTuning(dataFolder / "assets"));  // before RegisterScenes
//   ... BuildGameplayScene(...); content::tuning::TuneGameplayScene(scene);   // the builder's scene

#include "content/tuning/TuningFile.h"

namespace engine {
class Engine;
class Material;
class Scene;
}  // namespace engine

namespace content::tuning {

// Keeps `tuning` for the engine's scenes and sets the upgrade bases (DataController) at once.
void InstallTuning(engine::Engine& engine, Tuning tuning);
// The current engine's tuning, or nullptr when none was installed.
const Tuning* InstalledTuning();

// Writes the set keys onto `targets`, whichever of them are there.
void ApplyTuning(const Tuning& tuning, TuningTargets targets);

// The installed tuning onto the gameplay scene just built (game controller, road builder,
// traffic spawner, daily reward, the roster's characters), onto the upgrade scene's shop, or onto the shared ground material as it
// is made. The scene's components are found by type among its roots. Nothing without an
// installed tuning.
void TuneGameplayScene(const engine::Scene& scene);
void TuneUpgradeScene(const engine::Scene& scene);
void TuneGroundMaterial(engine::Material& groundMaterial);

}  // namespace content::tuning
