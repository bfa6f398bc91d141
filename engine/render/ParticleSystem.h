#pragma once
// A simulated particle effect: emission over time and in bursts, particles that move, fall
// under gravity, change colour and die after their lifetime. The back end draws Particles().
//
//   auto& fire = effect.AddComponent<ParticleSystem>();
//   fire.Main().startLifetimeSeconds = ParticleRange::Constant(1.0f);
//   fire.Emission().bursts.push_back({0.0f, 40});
//   fire.Play();
//   float seconds = fire.Main().StartLifetimeMultiplier();  // how long a particle lives
//
// Life: Play() starts an emission cycle of durationSeconds (repeating while looping); Stop()
// ends the emission and lets the live particles finish; Clear() removes them. IsPlaying() is
// true from Play() until Stop(), or, without looping, until the cycle has ended and the last
// particle has died. With playOnAwake the system plays whenever its object is activated; the
// flag is read at the system's first step after the activation, so settings made right after
// AddComponent count. Deactivating the object stops the system and clears its particles.
//
// The simulation steps in LateUpdate by Time::DeltaTime() (so a time scale of 0 freezes it).
// Each step first ages, moves and retires the live particles, then emits, so a particle
// emitted in one frame is first moved in the next. Variation between particles (ranges, the
// cone) comes from a generator of the effects' own, so effects never shift the game's shared
// random sequence.
// Particles live in a pool of maxParticles slots that is only reallocated when that setting
// changes: a warm system allocates nothing per frame.
//
// A clone (Instantiate) copies every setting and starts with no particles, not playing.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/CopiedAs.h"
#include "engine/render/ParticleModules.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class ParticleSystem : public Component, public RenderListed<ParticleSystem> {
public:
    static constexpr float kGravityUnitsPerSecondSquared = 9.81f;

    ParticleMainModule& Main() { return main_; }
    const ParticleMainModule& Main() const { return main_; }
    ParticleEmissionModule& Emission() { return emission_; }
    ParticleShapeModule& Shape() { return shape_; }
    ParticleColorOverLifetimeModule& ColorOverLifetime() { return colorOverLifetime_; }

    void Play();                              // from the cycle start; nothing if already playing
    void Stop(bool clearParticles = false);  // ends emission; optionally clears at once
    void Clear();                             // removes every live particle
    bool IsPlaying() const { return run_->isPlaying || PlayOnAwakeDue(); }
    bool IsEmitting() const { return run_->isEmitting || PlayOnAwakeDue(); }
    bool IsAlive() const { return IsPlaying() || run_->particleCount > 0; }  // playing or particles left
    // Emits `count` particles now (dropped beyond maxParticles), playing or not.
    void Emit(int count);
    // Runs the simulation by `deltaSeconds`; LateUpdate calls it with Time::DeltaTime().
    void Simulate(float deltaSeconds);

    std::span<const Particle> Particles() const { return {run_->pool.data(), run_->particleCount}; }
    std::size_t ParticleCount() const { return run_->particleCount; }
    float CycleTimeSeconds() const { return run_->cycleTimeSeconds; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool PlayOnAwakeDue() const { return run_->awaitingPlayOnAwake && main_.playOnAwake; }
    void FitPoolToSettings();
    void StepParticles(float deltaSeconds);
    void StepEmission(float deltaSeconds);
    void EmitOne(const Matrix4& emitterToSimulation, const Quaternion& emitterRotation);

    ParticleMainModule main_;
    ParticleEmissionModule emission_;
    ParticleShapeModule shape_;
    ParticleColorOverLifetimeModule colorOverLifetime_;

    // What the system gathers while it plays; a clone starts stopped, with no particles.
    struct Run {
        std::vector<Particle> pool;  // live particles are [0, particleCount)
        std::size_t particleCount = 0;
        float cycleTimeSeconds = 0.0f;
        float emissionCarry = 0.0f;  // fractional particles owed by the rate
        bool isPlaying = false;
        bool isEmitting = false;
        bool awaitingPlayOnAwake = false;  // activated; playOnAwake is honoured at the next step
    };
    FreshWhenCopied<Run> run_;
};

}  // namespace engine
