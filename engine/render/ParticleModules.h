#pragma once
// The settings of a ParticleSystem, grouped as an effects artist sees them, and the state of
// one live particle as the back end draws it. Plain data: edit the fields directly through
// ParticleSystem::Main(), Emission(), Shape() and ColorOverLifetime().

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A value drawn between two ends for each new particle (equal ends: a constant, and no draw
// from the shared random generator).
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;

    static ParticleRange Constant(float value) { return {value, value}; }
};

enum class ParticleSimulationSpace {
    Local,  // particles ride with the object: positions are in its local space
    World,  // particles stay where they were emitted: positions are in world space
};

struct ParticleMainModule {
    static constexpr int kMaxParticlesLimit = 100000;  // maxParticles is used clamped to 0..this

    float durationSeconds = 5.0f;   // one emission cycle; used at least 0.05
    bool looping = true;            // false: emission ends after one cycle
    ParticleRange startLifetimeSeconds = ParticleRange::Constant(5.0f);
    ParticleRange startSpeedUnitsPerSecond = ParticleRange::Constant(5.0f);
    ParticleRange startSizeUnits = ParticleRange::Constant(1.0f);
    Color startColor{};              // white
    int maxParticles = 1000;         // the pool's size; emission beyond it is dropped
    float gravityModifier = 0.0f;    // times world gravity (0, -9.81, 0)
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool playOnAwake = true;         // Play() whenever the object is activated

    // The start lifetime in seconds as one number: the longest a new particle lives (the
    // upper end of startLifetimeSeconds, which for a constant lifetime is that constant).
    float StartLifetimeMultiplier() const { return startLifetimeSeconds.max; }
    // Scales the start lifetime so that its upper end becomes `seconds` (negative reads as
    // 0); a lifetime of 0 becomes the constant `seconds`.
    void SetStartLifetimeMultiplier(float seconds);
};

struct ParticleBurst {
    float timeSeconds = 0.0f;  // into each cycle
    int count = 30;            // particles emitted at once (negative reads as 0)
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTimePerSecond = 10.0f;
    std::vector<ParticleBurst> bursts;  // each fires once per cycle
};

// Particles start in a cone around the object's +z: on a disk of `radiusUnits` and moving
// outwards up to `coneAngleDegrees` from +z (0 and 0: all from the centre, straight ahead).
struct ParticleShapeModule {
    float coneAngleDegrees = 25.0f;  // used clamped to 0..89
    float radiusUnits = 1.0f;
};

// Over its life a particle's colour is its start colour times a blend from opaque white to
// endColor, channel by channel (the default endColor fades it out).
struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
};

struct Particle {
    Vector3 position{0.0f};  // in the simulation space
    Vector3 velocityUnitsPerSecond{0.0f};
    Color startColor{};
    Color color{};           // as drawn now
    float sizeUnits = 1.0f;
    float ageSeconds = 0.0f;
    float lifetimeSeconds = 1.0f;
};

}  // namespace engine
