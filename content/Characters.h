#pragma once
// The character roster's content: the six player car models (art/CarModels.h, one free), each
// coloured by its vertices and drawn with a white material of its own, so that the carousel's tint
// (white when unlocked, black when locked) leaves the car's colours as they are. Each carries a
// CharacterInfo with its name, price and the two trail anchors near its rear wheels.
//
//   services.characterManager = AddCharacterRoster(registry);   // in the gameplay scene
//
// The character objects are inactive children of the registry's object, so that they live as
// long as the registry does (across scene loads); the carousel clones and activates them.

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/services/CharacterManager.h"

namespace content {

// A CharacterManager on `registry` holding the roster's characters, in carousel order.
VantryGames::CharacterManager& AddCharacterRoster(engine::SceneObject& registry);

}  // namespace content
