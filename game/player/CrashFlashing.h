#pragma once
// The flashing of a crashed car, one mechanism for the player's car and the traffic cars. A
// crash first shows the car white without its texture (ShowFlashWhite) for 0.15 s, then gives
// it its own look back (ShowOwnLook); after that the car turns between the game controller's
// flashing and burning colours, 0.1 s each (FlashingAndBurning). Each 0.2 s cycle takes only
// one frame time off a 0.1 budget: seven cycles at 60 frames per second, three at 30. The car
// ends in the burning colour. With the player's "Reduce flashing" switch on
// (game/services/FlashingSwitch.h) the same cycles make one fade, frame by frame, from the
// colour the car had when they began to the burning colour, so nothing alternates and every
// wait (the screenshot's frame, the end) falls where it would have.
//
//   ShowFlashWhite(CarMaterial());
//   co_await engine::WaitForSeconds(0.15);
//   ShowOwnLook(CarMaterial(), mainTexture, originalColor);
//   co_await FlashingAndBurning([this] { return CarMaterial(); });
//
// FlashingAndBurning is awaited from the car's own routine, so it ends with the car; it asks
// carMaterial for the material after every wait, and a nullptr material is left alone.

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

void ShowFlashWhite(engine::Material* material);  // white, no texture; nullptr: nothing
void ShowOwnLook(engine::Material* material, const std::shared_ptr<engine::Texture>& mainTexture,
                 const engine::Color& originalColor);

// The flashing and burning cycles; stopBefore (when given) is asked before each cycle and ends
// the flashing at once when it answers true.
engine::Routine FlashingAndBurning(std::function<engine::Material*()> carMaterial, std::function<bool()> stopBefore = {});
