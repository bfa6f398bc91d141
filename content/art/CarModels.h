#pragma once
// The cars of the game, built in code: the player's cars of the carousel and the traffic cars,
// each with its own outline (a hatchback, a taxi, a police car, a sports car, a pickup, a
// coupe; a saloon, a van, a bus), wheels, windows and lights, coloured by their vertices.
//
//   std::shared_ptr<engine::Mesh> mesh = art::MakeCarMesh(art::CarModel::Taxi);
//   renderer.SetSharedMesh(mesh);   // with a white material: the vertex colours show as they are
//
// Every car's origin is on the road under its middle, +z is its front; the lowest point (the
// tyres) is kWheelClearanceUnits above the origin, so a trigger shell made from the mesh does
// not touch the road it drives on. Meshes are made afresh on each call; AssetOverrides keeps
// one per name and lets a glTF file stand in for it.

#include <array>
#include <memory>
#include <string_view>

#include "content/art/MeshBuilder.h"
#include "engine/core/Mesh.h"

namespace content::art {

enum class CarModel { Hatchback, Taxi, Police, Sports, Pickup, Coupe, Saloon, Van, Bus };

inline constexpr float kWheelClearanceUnits = 0.08f;

// Carousel order of the player's cars, then the traffic cars.
inline constexpr std::array<CarModel, 6> kPlayerCarModels{CarModel::Hatchback, CarModel::Taxi,   CarModel::Police,
                                                          CarModel::Sports,    CarModel::Pickup, CarModel::Coupe};
inline constexpr std::array<CarModel, 3> kTrafficCarModels{CarModel::Saloon, CarModel::Van, CarModel::Bus};

// The asset name of a model: "car_hatchback", "car_bus", ... (the glTF file that replaces it
// is this name with ".gltf" or ".glb").
std::string_view CarAssetName(CarModel model);
std::shared_ptr<engine::Mesh> MakeCarMesh(CarModel model, Detail detail = Detail::Full);

}  // namespace content::art
