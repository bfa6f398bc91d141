#pragma once
// Keeps the distance fog and the sky's horizon in step with the ground: every frame the fog
// takes the colour of the shared ground material (which the road builder blends from one
// environment's colour to the next), mixed with a pale haze, so that far scenery fades into a
// colour that belongs to the environment the car is in. Writes the engine's RenderEnvironment,
// which the renderer draws with; headless runs keep it too.
//
//   auto& look = SceneObject::Create("EnvironmentLook").AddComponent<art::EnvironmentLook>();
//   look.groundMaterial = materials.ground;

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace content::art {

class EnvironmentLook : public engine::Component {
public:
    std::shared_ptr<engine::Material> groundMaterial;  // the ground pieces' shared material
    engine::Color haze{0.86f, 0.92f, 1.0f, 1.0f};      // what the ground colour is mixed with
    float hazeShare = 0.45f;                           // 0: fog is the ground colour, 1: the haze

    // The fog colour for a ground colour.
    engine::Color FogColorFor(const engine::Color& ground) const;

protected:
    void LateUpdate() override;
};

}  // namespace content::art
