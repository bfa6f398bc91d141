#pragma once
// Drop-in replacement of the generated content: a model or a sound put in the assets folder
// under its documented name is used instead of the one the game makes in code.
//
//   assets::SetAssetsFolder(dataDir / "assets");          // before the scenes are built
//   auto mesh = assets::Model("car_taxi", [] { return art::MakeCarMesh(art::CarModel::Taxi); });
//   auto clip = assets::Sound("coin", [] { return audio::MakeCoinSound(); });
//
// Models: "<name>.glb" or "<name>.gltf" (glTF 2.0: every triangle primitive of the default
// scene, node transforms applied, POSITION, NORMAL and COLOR_0 read; a primitive without
// colours takes its material's base colour). glTF is right-handed with +z the model's front;
// the game's world is left-handed with +z forward, so x is mirrored on loading and the model
// faces down the road the way its author saw it. Sounds: "sound_<slot>.wav" or
// "sound_<slot>.ogg". A file that cannot be read is logged once ("assets: <file>: <reason>")
// and the generated content is kept instead.
//
// The files are outside input (players download skin packs), so a model reads only regular
// files inside its own folder (ConfinedFiles.h), its images are never decoded (only colours are
// drawn), its scene may cost at most so many node visits and vertices however its nodes share
// children, and non-finite or absurdly large geometry and transforms are refused; a WAV whose
// header claims more than the file holds is refused before it is decoded.
//
// Each name is made or loaded once per program and shared; SetAssetsFolder and ClearCache
// forget what was made, so that the next request looks at the folder again.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Mesh.h"

namespace content::assets {

void SetAssetsFolder(std::filesystem::path folder);  // empty: back to the default "./assets"
std::filesystem::path AssetsFolder();
void ClearCache();

using MeshFactory = std::function<std::shared_ptr<engine::Mesh>()>;
using ClipFactory = std::function<engine::AudioClipRef()>;

// The model of this name: from the assets folder when a file is there, else from `generate`.
std::shared_ptr<engine::Mesh> Model(std::string_view name, const MeshFactory& generate);
// Whether the assets folder holds a model file of this name.
bool HasModelFile(std::string_view name);
// The sound of a sound manager slot ("coin", "background", ...), from "sound_<slot>.*" or `generate`.
engine::AudioClipRef Sound(std::string_view slot, const ClipFactory& generate);

// The loaders themselves; nullptr on failure, logged once with the file and the reason. Both
// read only inside the file's own folder.
std::shared_ptr<engine::Mesh> LoadGltfMesh(const std::filesystem::path& file, std::string name);
engine::AudioClipRef LoadSoundFile(const std::filesystem::path& file, std::string name);  // .wav or .ogg

}  // namespace content::assets
