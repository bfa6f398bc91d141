#pragma once
// A coin count standing in the 3D world, for screens whose controller writes the count into an
// engine::TextMesh (the garage's wallet and the price of the car on show): a dark translucent
// pill, a flat gold coin at its left and the count beside it in gold, all children of one root
// object, so hiding the root hides the whole wallet. The pill keeps the count readable over
// whatever the scene puts behind it, as the canvas wallets of the other screens do.
//
//   engine::TextMesh& coins = MakeWorldWallet("TotalCoins", {0.0f, 5.0f, 2.0f}, 0.65f, {12.0f, 0.0f, 0.0f});
//   scroller.totalCoinsTxt = coins;
//   engine::SceneObject& wallet = coins.GetTransform().Parent()->Owner();   // the root
//
// The wallet faces along its root's forward axis, like its text: give the root the camera's
// rotation and it faces the camera squarely.

#include <string>

#include "engine/core/Math.h"
#include "engine/render/TextMesh.h"

namespace content {

// name: the root's; the text's object is "<name>Text". lineUnits: the height of the count's
// line in world units (the pill is about 1.35 lines high and 4.6 wide).
engine::TextMesh& MakeWorldWallet(const std::string& name, const engine::Vector3& position, float lineUnits,
                                  const engine::Vector3& eulerDegrees);

}  // namespace content
