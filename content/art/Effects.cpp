/*
 * Sets the look of particle systems and a skid trail that the caller already owns. Each function
 * overwrites settings in place and starts nothing itself; fire and money also get a second system
 * on a named child object, which is found again on a repeated call. The main systems' playOnAwake
 * stays as the caller left it, while the children switch theirs on.
 */
#include "content/art/Effects.h"

#include "engine/core/SceneObject.h"

namespace content::art {
namespace {

using engine::Color;
using engine::ParticleRange;
using engine::ParticleSystem;

// The name is the key: a child found under it is reused only if it carries a ParticleSystem,
// otherwise a new object is made. Two systems under one parent therefore need different names.
ParticleSystem& AddChildSystem(ParticleSystem& parent, const char* name) {
    // Restyling twice (a scene built again) must not stack a second child.
    if (engine::Transform* existing = parent.GetTransform().Find(name)) {
        if (auto* system = existing->Owner().GetComponent<ParticleSystem>()) return *system;
    }
    engine::SceneObject& child = engine::SceneObject::Create(name);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    return child.AddComponent<ParticleSystem>();
}

}  // namespace

void StyleFire(ParticleSystem& fire) {
    auto& main = fire.Main();
    main.looping = true;
    main.durationSeconds = 1.0f;
    // The cap must exceed rate times longest life, or emission stalls: 70 per second for at most
    // 0.8 seconds is 56 flames, below 90.
    main.maxParticles = 90;
    main.startLifetimeSeconds = {0.45f, 0.8f};
    main.startSpeedUnitsPerSecond = {0.4f, 1.4f};
    main.startSizeUnits = {0.7f, 1.3f};
    main.startColor = Color{1.0f, 0.62f, 0.12f, 1.0f};
    main.gravityModifier = -0.45f;  // flames climb
    // In world space, particles already emitted stay where they are when the car moves on, so the
    // flames trail behind it.
    main.simulationSpace = engine::ParticleSimulationSpace::World;
    fire.Emission().rateOverTimePerSecond = 70.0f;
    fire.Shape().coneAngleDegrees = 60.0f;
    fire.Shape().radiusUnits = 0.7f;
    fire.ColorOverLifetime().enabled = true;
    fire.ColorOverLifetime().endColor = Color{0.85f, 0.12f, 0.05f, 0.0f};

    ParticleSystem& smoke = AddChildSystem(fire, "Smoke");
    // Local to the fire, so the smoke starts 0.8 above the flames wherever the fire is.
    smoke.Owner().GetTransform().SetLocalPosition({0.0f, 0.8f, 0.0f});
    auto& puff = smoke.Main();
    puff.playOnAwake = true;
    puff.looping = true;
    puff.durationSeconds = 1.0f;
    // At most 22 * 1.8, about 40 puffs, are alive at once.
    puff.maxParticles = 50;
    puff.startLifetimeSeconds = {1.2f, 1.8f};
    puff.startSpeedUnitsPerSecond = {0.3f, 0.8f};
    puff.startSizeUnits = {1.2f, 2.0f};
    puff.startColor = Color{0.22f, 0.21f, 0.2f, 0.75f};
    puff.gravityModifier = -0.25f;
    puff.simulationSpace = engine::ParticleSimulationSpace::World;
    smoke.Emission().rateOverTimePerSecond = 22.0f;
    smoke.Shape().coneAngleDegrees = 45.0f;
    smoke.Shape().radiusUnits = 0.5f;
    smoke.ColorOverLifetime().enabled = true;
    smoke.ColorOverLifetime().endColor = Color{1.6f, 1.6f, 1.6f, 0.0f};  // greys out as it thins
}

void StyleMoneyBurst(ParticleSystem& burst) {
    auto& main = burst.Main();
    main.looping = false;
    main.durationSeconds = 0.5f;
    // Equal to the burst's count below; a smaller cap would cut the burst short.
    main.maxParticles = 40;
    main.startLifetimeSeconds = {0.7f, 1.0f};
    main.startSpeedUnitsPerSecond = {5.0f, 9.0f};
    main.startSizeUnits = {0.3f, 0.5f};
    main.startColor = Color{1.0f, 0.84f, 0.2f, 1.0f};
    main.gravityModifier = 1.2f;
    main.simulationSpace = engine::ParticleSimulationSpace::World;
    // No steady flow: all 40 particles leave at time 0, and without looping the effect is over
    // after the longest life, 1 second.
    burst.Emission().rateOverTimePerSecond = 0.0f;
    // Assigned, not appended, so styling twice still leaves a single burst.
    burst.Emission().bursts = {{0.0f, 40}};
    burst.Shape().coneAngleDegrees = 80.0f;
    burst.Shape().radiusUnits = 0.3f;
    burst.ColorOverLifetime().enabled = true;
    burst.ColorOverLifetime().endColor = Color{1.0f, 1.0f, 0.7f, 0.0f};

    ParticleSystem& notes = AddChildSystem(burst, "Notes");
    auto& paper = notes.Main();
    paper.playOnAwake = true;
    paper.looping = false;
    paper.durationSeconds = 0.5f;
    paper.maxParticles = 16;
    paper.startLifetimeSeconds = {0.6f, 0.9f};
    // Slower and with a third of the gravity of the main burst, so the notes drift while the rest
    // shoots up and drops.
    paper.startSpeedUnitsPerSecond = {3.0f, 6.0f};
    paper.startSizeUnits = {0.4f, 0.6f};
    paper.startColor = Color{0.4f, 0.85f, 0.45f, 1.0f};
    paper.gravityModifier = 0.4f;
    paper.simulationSpace = engine::ParticleSimulationSpace::World;
    notes.Emission().rateOverTimePerSecond = 0.0f;
    // Again the burst's count matches maxParticles, here 16.
    notes.Emission().bursts = {{0.0f, 16}};
    notes.Shape().coneAngleDegrees = 85.0f;
    notes.ColorOverLifetime().enabled = true;
}

void StyleHealingStars(ParticleSystem& stars) {
    auto& main = stars.Main();
    main.looping = true;
    main.durationSeconds = 1.0f;
    main.maxParticles = 60;
    main.startLifetimeSeconds = {0.5f, 0.9f};
    main.startSpeedUnitsPerSecond = {1.0f, 2.5f};
    main.startSizeUnits = {0.25f, 0.45f};
    main.startColor = Color{1.0f, 0.97f, 0.55f, 1.0f};
    // Negative gravity makes the stars rise.
    main.gravityModifier = -0.35f;
    stars.Emission().rateOverTimePerSecond = 45.0f;
    stars.Shape().coneAngleDegrees = 70.0f;
    stars.Shape().radiusUnits = 1.2f;
    stars.ColorOverLifetime().enabled = true;
    stars.ColorOverLifetime().endColor = Color{1.0f, 1.0f, 1.0f, 0.0f};
}

void StyleHealingAura(ParticleSystem& aura) {
    auto& main = aura.Main();
    main.looping = true;
    main.durationSeconds = 1.0f;
    // 90 per second for at most 0.7 seconds gives 63 live particles, within the cap.
    main.maxParticles = 80;
    main.startLifetimeSeconds = {0.4f, 0.7f};
    main.startSpeedUnitsPerSecond = {0.1f, 0.4f};
    main.startSizeUnits = {0.5f, 0.8f};
    main.startColor = Color{0.3f, 1.0f, 0.5f, 0.65f};
    main.gravityModifier = -0.2f;
    aura.Emission().rateOverTimePerSecond = 90.0f;
    aura.Shape().coneAngleDegrees = 89.0f;  // outwards all round: a ring at the wheels
    aura.Shape().radiusUnits = 1.8f;
    aura.ColorOverLifetime().enabled = true;
    aura.ColorOverLifetime().endColor = Color{0.6f, 1.0f, 0.8f, 0.0f};
}

void StyleSkidTrail(engine::TrailRenderer& trail) {
    trail.timeSeconds = 1.2f;
    trail.widthUnits = 0.32f;
    trail.color = Color{0.07f, 0.07f, 0.08f, 0.7f};
    // A new point is laid only after 0.4 units of travel. At 10 units per second the mark is about
    // 12 units long, some 30 points; a smaller distance gives smoother curves for more vertices.
    trail.minVertexDistanceUnits = 0.4f;
}

}  // namespace content::art
