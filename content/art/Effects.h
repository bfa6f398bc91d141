#pragma once
// The look of the game's effects: settings for the particle systems and trails that the scene
// builders create, so that a player sees every event of a run. Each function styles an
// existing component (the builders keep the objects, names and references they need) and may
// add children of its own (smoke under a fire, sparkles round a burst).
//
//   art::StyleFire(carBurningParticle);    // flames rising and smoke, in world space
//   art::StyleMoneyBurst(moneyExplode);    // a fountain of coins and notes
//   art::StyleHealingStars(star); art::StyleHealingAura(aura); art::StyleSkidTrail(trail);
//
// Particles rise by a negative gravity modifier rather than by the emitter's direction, so an
// effect looks right whatever rotation a pool gives its clone.

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace content::art {

void StyleFire(engine::ParticleSystem& fire);          // looping; adds a "Smoke" child
void StyleMoneyBurst(engine::ParticleSystem& burst);   // one burst of ~1 s; adds "Notes"
void StyleHealingStars(engine::ParticleSystem& stars); // looping sparkles rising over the car
void StyleHealingAura(engine::ParticleSystem& aura);   // looping green ring round the car
void StyleSkidTrail(engine::TrailRenderer& trail);     // dark tyre marks that fade

}  // namespace content::art
