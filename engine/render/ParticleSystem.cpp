#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float kMinDurationSeconds = 0.05f;
// A very long frame runs at most this many emission cycles; the rest of it is skipped.
constexpr int kMaxCyclesPerStep = 1000;

// Effects draw from a generator of their own: the game's shared generator is reseeded and
// read in a fixed order by gameplay, and a burst of sparks must not shift that sequence.
float EffectRandom(float min, float max) {
    static std::minstd_rand generator(20240101u);
    return std::uniform_real_distribution<float>(min, max)(generator);
}

float Draw(const ParticleRange& range) {
    return range.min == range.max ? range.min : EffectRandom(range.min, range.max);
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float UsableDuration(float seconds) { return seconds >= kMinDurationSeconds ? seconds : kMinDurationSeconds; }

std::size_t UsablePoolSize(int maxParticles) {
    return static_cast<std::size_t>(std::clamp(maxParticles, 0, ParticleMainModule::kMaxParticlesLimit));
}

}  // namespace

void ParticleMainModule::SetStartLifetimeMultiplier(float seconds) {
    seconds = seconds > 0.0f ? seconds : 0.0f;  // also NaN
    if (startLifetimeSeconds.max > 0.0f) {
        const float scale = seconds / startLifetimeSeconds.max;
        startLifetimeSeconds.min *= scale;
        startLifetimeSeconds.max = seconds;
    } else {
        startLifetimeSeconds = ParticleRange::Constant(seconds);
    }
}

// --- life ------------------------------------------------------------------------------------

void ParticleSystem::OnEnable() {
    run_->awaitingPlayOnAwake = true;
    FitPoolToSettings();  // sized as the object is set up, not in a frame of its play
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::LateUpdate() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Play() {
    run_->awaitingPlayOnAwake = false;
    if (run_->isPlaying) return;
    run_->isPlaying = true;
    run_->isEmitting = true;
    run_->cycleTimeSeconds = 0.0f;
    run_->emissionCarry = 0.0f;
}

void ParticleSystem::Stop(bool clearParticles) {
    run_->awaitingPlayOnAwake = false;
    run_->isPlaying = false;
    run_->isEmitting = false;
    if (clearParticles) Clear();
}

void ParticleSystem::Clear() { run_->particleCount = 0; }

// --- simulation ------------------------------------------------------------------------------

void ParticleSystem::Simulate(float deltaSeconds) {
    if (run_->awaitingPlayOnAwake) {
        run_->awaitingPlayOnAwake = false;
        if (main_.playOnAwake) Play();
    }
    if (!(deltaSeconds > 0.0f) || !IsAlive()) return;
    FitPoolToSettings();
    StepParticles(deltaSeconds);
    StepEmission(deltaSeconds);
    // Without looping the system plays on after its cycle until its last particle has died.
    if (run_->isPlaying && !run_->isEmitting && run_->particleCount == 0) run_->isPlaying = false;
}

void ParticleSystem::FitPoolToSettings() {
    const std::size_t size = UsablePoolSize(main_.maxParticles);
    if (run_->pool.size() == size) return;
    run_->pool.resize(size);
    run_->particleCount = std::min(run_->particleCount, size);
}

void ParticleSystem::StepParticles(float deltaSeconds) {
    Vector3 gravity(0.0f, -kGravityUnitsPerSecondSquared * main_.gravityModifier, 0.0f);
    if (main_.simulationSpace == ParticleSimulationSpace::Local) {
        gravity = glm::conjugate(glm::normalize(GetTransform().Rotation())) * gravity;
    }
    const Color opaqueWhite{};
    // Stable compaction: survivors keep their order (oldest first), which keeps drawing steady.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < run_->particleCount; ++i) {
        Particle particle = run_->pool[i];
        particle.ageSeconds += deltaSeconds;
        if (!(particle.ageSeconds < particle.lifetimeSeconds)) continue;
        particle.velocityUnitsPerSecond += gravity * deltaSeconds;
        particle.position += particle.velocityUnitsPerSecond * deltaSeconds;
        if (colorOverLifetime_.enabled) {
            const float lifeFraction = particle.ageSeconds / particle.lifetimeSeconds;
            particle.color = Multiply(particle.startColor, Color::Lerp(opaqueWhite, colorOverLifetime_.endColor, lifeFraction));
        }
        run_->pool[kept++] = particle;
    }
    run_->particleCount = kept;
}

void ParticleSystem::StepEmission(float deltaSeconds) {
    const float duration = UsableDuration(main_.durationSeconds);
    float remaining = deltaSeconds;
    for (int cycles = 0; remaining > 0.0f && run_->isEmitting && cycles < kMaxCyclesPerStep; ++cycles) {
        const float cycleStart = run_->cycleTimeSeconds;
        const float step = std::clamp(duration - cycleStart, 0.0f, remaining);
        const float cycleEnd = cycleStart + step;
        const bool cycleEnds = cycleEnd >= duration;

        if (emission_.enabled) {
            const float rate = emission_.rateOverTimePerSecond;
            if (std::isfinite(rate) && rate > 0.0f) {
                run_->emissionCarry += rate * step;
                const float whole = std::floor(run_->emissionCarry);
                run_->emissionCarry -= whole;
                // Compared as floats first: a huge rate must not overflow the conversion.
                const float freeSlots = static_cast<float>(run_->pool.size() - run_->particleCount);
                Emit(whole >= freeSlots ? static_cast<int>(run_->pool.size() - run_->particleCount) : static_cast<int>(whole));
            }
            // Each burst fires in the step whose half-open span [start, end) holds its time;
            // one at the very end of the cycle fires in the cycle's last step.
            for (const ParticleBurst& burst : emission_.bursts) {
                const bool inStep = burst.timeSeconds >= cycleStart &&
                                    (burst.timeSeconds < cycleEnd || (cycleEnds && burst.timeSeconds <= duration));
                if (inStep) Emit(burst.count);
            }
        }

        run_->cycleTimeSeconds = cycleEnd;
        remaining -= step;
        if (cycleEnds) {
            if (main_.looping) {
                run_->cycleTimeSeconds = 0.0f;
            } else {
                run_->isEmitting = false;
            }
        }
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    FitPoolToSettings();
    const std::size_t free = run_->pool.size() - run_->particleCount;
    const std::size_t emitted = std::min(free, static_cast<std::size_t>(count));
    if (emitted == 0) return;
    const Transform& transform = GetTransform();
    const Matrix4 emitterToSimulation =
        main_.simulationSpace == ParticleSimulationSpace::World ? transform.LocalToWorldMatrix() : Matrix4(1.0f);
    const Quaternion emitterRotation =
        main_.simulationSpace == ParticleSimulationSpace::World ? transform.Rotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < emitted; ++i) EmitOne(emitterToSimulation, emitterRotation);
}

void ParticleSystem::EmitOne(const Matrix4& emitterToSimulation, const Quaternion& emitterRotation) {
    Particle& particle = run_->pool[run_->particleCount++];
    Vector3 localOffset(0.0f);
    Vector3 localDirection = math::kForward;
    const float coneDegrees = std::clamp(shape_.coneAngleDegrees, 0.0f, 89.0f);
    if (coneDegrees > 0.0f || shape_.radiusUnits != 0.0f) {
        // A uniform point on the unit disk sets both where the particle starts and how far it
        // leans out of the cone's axis, so particles spread out evenly.
        const float distance = std::sqrt(EffectRandom(0.0f, 1.0f));
        const float angle = EffectRandom(0.0f, glm::two_pi<float>());
        const Vector2 onDisk(std::cos(angle) * distance, std::sin(angle) * distance);
        localOffset = Vector3(onDisk * shape_.radiusUnits, 0.0f);
        const float lean = std::tan(glm::radians(coneDegrees));
        localDirection = glm::normalize(Vector3(onDisk * lean, 1.0f));
    }
    particle.position = Vector3(emitterToSimulation * Vector4(localOffset, 1.0f));
    particle.velocityUnitsPerSecond = emitterRotation * localDirection * Draw(main_.startSpeedUnitsPerSecond);
    particle.lifetimeSeconds = std::max(0.0f, Draw(main_.startLifetimeSeconds));
    particle.sizeUnits = Draw(main_.startSizeUnits);
    particle.startColor = main_.startColor;
    particle.color = main_.startColor;
    particle.ageSeconds = 0.0f;
}

}  // namespace engine
