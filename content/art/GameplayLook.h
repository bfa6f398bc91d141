#pragma once
// The look pass of the gameplay scene: once the builders have made the scene's objects and
// templates (with their names, tags, colliders and references), this gives them their final
// models, effects and sounds, and adds the EnvironmentLook that keeps the fog on the ground's
// colour. The scene's structure is left as the builders made it.
//
//   BuildGameplayUi();
//   art::DressGameplayScene();   // last line of the gameplay scene's builder
//
// What it dresses (each model through assets::, so a file in the assets folder replaces it):
//   road segment template   "Road" child: road_segment; the walls: road_wall; the first
//                           spot's marker is kept for its length but not drawn
//   ground pieces           slab ground_<env> on the shared ground material, decoration
//                           ground_<env>_<side>_<a|b> on a "Decor" child
//   lamps, pickups          lamp_left / lamp_right, money_pack, health_pack (colliders
//                           resized to the models' bounds)
//   traffic cars            car_saloon, car_van, car_bus in turn (trigger shells from the models)
//   player's car, roster    car_hatchback until dressed as the chosen character; the roster's
//                           characters take the six player cars in carousel order
//   effects                 fire and smoke, money burst, healing stars and aura, skid trails
//   sounds                  all eight slots of the registry's sound manager

namespace content::art {

void DressGameplayScene();

}  // namespace content::art
