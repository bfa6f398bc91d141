/*
 * Rewrites the fog, sky and ambient ground colours from the ground material's current colour on
 * each late update, caching nothing, so a blend in progress carries straight through.
 */
#include "content/art/EnvironmentLook.h"

#include "engine/render/RenderEnvironment.h"

namespace content::art {

engine::Color EnvironmentLook::FogColorFor(const engine::Color& ground) const {
    engine::Color fog = engine::Color::Lerp(ground, haze, hazeShare);
    // The blend mixes alpha too, so it is set back to opaque here.
    fog.a = 1.0f;
    return fog;
}

void EnvironmentLook::LateUpdate() {
    if (groundMaterial == nullptr) return;
    engine::RenderEnvironment& environment = engine::RenderEnvironment::Current();
    const engine::Color fog = FogColorFor(groundMaterial->GetColor());
    environment.fog.color = fog;
    environment.fog.startDistanceUnits = 60.0f;
    environment.fog.endDistanceUnits = 230.0f;
    // The horizon takes the fog's colour so that the far road melts into the sky.
    environment.sky.horizonColor = fog;
    environment.sky.topColor = engine::Color{0.24f, 0.5f, 0.9f, 1.0f};
    // Six tenths of the way to dark grey: a white ground gives 0.52.
    environment.ambient.groundColor = engine::Color::Lerp(groundMaterial->GetColor(), engine::Color{0.2f, 0.2f, 0.2f, 1.0f}, 0.6f);
}

}  // namespace content::art
