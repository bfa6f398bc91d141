/*
 * Steps a ParticleSystem frame by frame and checks emission, lifetime, motion, fading, stopping
 * and pausing. MakeBurst supplies a one-shot system whose single burst waits for Play; tests
 * adjust its modules, call Play and run frames before counting particles. Expected counts follow
 * from 60 frames per second and from each particle being born at age zero in the frame that emits
 * it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// The frame counts in the tests are worked out from this rate, so it has to agree with the
// driver's default step.
constexpr int kFramesPerSecond = 60;

class ParticleSystemTest : public ::testing::Test {
protected:
    // A burst of `count` particles at the start of a one-second cycle that does not loop.
    ParticleSystem& MakeBurst(int count, float lifetimeSeconds, bool playOnAwake = false) {
        auto& system = SceneObject::Create("Burst").AddComponent<ParticleSystem>();
        ParticleMainModule& main = system.Main();
        // Off unless asked for, so a test can change settings or run frames before anything is
        // emitted.
        main.playOnAwake = playOnAwake;
        main.looping = false;
        main.durationSeconds = 1.0f;
        main.startLifetimeSeconds = ParticleRange::Constant(lifetimeSeconds);
        // With no steady rate the burst is the only source, which makes the particle counts exact.
        system.Emission().rateOverTimePerSecond = 0.0f;
        system.Emission().bursts = {{0.0f, count}};
        return system;
    }

    Engine engine;
    HeadlessDriver driver{engine};
};

TEST_F(ParticleSystemTest, PlaySpawnsParticlesThatDieAfterTheirLifetime) {
    ParticleSystem& system = MakeBurst(12, 0.5f);
    driver.RunFrames(3);
    EXPECT_EQ(system.ParticleCount(), 0u) << "nothing before Play";
    EXPECT_FALSE(system.IsPlaying());

    system.Play();
    driver.RunFrames(1);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(system.ParticleCount(), 12u);
    for (const Particle& particle : system.Particles()) EXPECT_EQ(particle.lifetimeSeconds, 0.5f);

    // The burst appeared in the previous frame, so 28 more bring it to 28/60 = 0.467 s, just short
    // of its life. The next three make 31/60 = 0.517 s, just past it.
    driver.RunFrames(kFramesPerSecond / 2 - 2);
    EXPECT_EQ(system.ParticleCount(), 12u) << "still alive just before half a second";
    driver.RunFrames(3);
    EXPECT_EQ(system.ParticleCount(), 0u) << "gone just after half a second";
    // Another second takes the system beyond its one-second cycle. It does not loop, so it must
    // end there and not fire the burst again.
    driver.RunFrames(kFramesPerSecond);
    EXPECT_FALSE(system.IsPlaying()) << "a one-shot stops once its cycle is over and its particles are gone";
    EXPECT_EQ(system.ParticleCount(), 0u) << "the burst fires once per Play";
}

TEST_F(ParticleSystemTest, TheStartLifetimeMultiplierReadsAsTheLifetimeAndScalesIt) {
    ParticleSystem& constant = MakeBurst(5, 2.0f);
    EXPECT_EQ(constant.Main().StartLifetimeMultiplier(), 2.0f);
    constant.Main().SetStartLifetimeMultiplier(0.25f);
    EXPECT_EQ(constant.Main().startLifetimeSeconds.min, 0.25f);
    EXPECT_EQ(constant.Main().startLifetimeSeconds.max, 0.25f);

    ParticleSystem& ranged = MakeBurst(50, 1.0f);
    ranged.Main().startLifetimeSeconds = {1.0f, 2.0f};
    // The multiplier stands for the range's upper end: going from 2 to 4 doubles both ends, so {1,
    // 2} becomes {2, 4}.
    ranged.Main().SetStartLifetimeMultiplier(4.0f);
    EXPECT_EQ(ranged.Main().StartLifetimeMultiplier(), 4.0f);
    EXPECT_EQ(ranged.Main().startLifetimeSeconds.min, 2.0f);

    constant.Play();
    ranged.Play();
    driver.RunFrames(1);
    for (const Particle& particle : ranged.Particles()) {
        EXPECT_GE(particle.lifetimeSeconds, 2.0f);
        EXPECT_LE(particle.lifetimeSeconds, 4.0f);
    }
    // Sixteen frames are 0.267 s, past the constant system's 0.25 s but far below the ranged
    // system's shortest life of 2 s.
    driver.RunFrames(kFramesPerSecond / 4 + 1);
    EXPECT_EQ(constant.ParticleCount(), 0u) << "a quarter-second lifetime is over";
    EXPECT_EQ(ranged.ParticleCount(), 50u);

    ParticleMainModule zero;
    zero.startLifetimeSeconds = ParticleRange::Constant(0.0f);
    zero.SetStartLifetimeMultiplier(3.0f);
    EXPECT_EQ(zero.startLifetimeSeconds.min, 3.0f) << "a zero lifetime cannot be scaled, so it is set";
    // A negative multiplier is held at zero, so no lifetime becomes negative.
    zero.SetStartLifetimeMultiplier(-1.0f);
    EXPECT_EQ(zero.StartLifetimeMultiplier(), 0.0f);
}

TEST_F(ParticleSystemTest, RateBurstsAndThePoolSizeDecideHowManyParticlesLive) {
    auto& fire = SceneObject::Create("Fire").AddComponent<ParticleSystem>();
    // Ten seconds outlasts the one-second run, so nothing dies and the count equals all that was
    // emitted. Each half-second cycle gives 30 * 0.5 = 15 from the rate plus 7 from the burst, 44
    // over two cycles; the tolerance allows for one particle at a frame boundary.
    fire.Main().startLifetimeSeconds = ParticleRange::Constant(10.0f);
    fire.Main().durationSeconds = 0.5f;
    fire.Emission().rateOverTimePerSecond = 30.0f;
    fire.Emission().bursts = {{0.25f, 7}};
    driver.RunFrames(kFramesPerSecond);  // playOnAwake: two looping cycles of 15 + 7
    EXPECT_NEAR(static_cast<double>(fire.ParticleCount()), 2 * (15 + 7), 1.0);

    ParticleSystem& capped = MakeBurst(100, 1.0f);
    capped.Main().maxParticles = 10;
    capped.Play();
    driver.RunFrames(1);
    EXPECT_EQ(capped.ParticleCount(), 10u) << "emission beyond maxParticles is dropped";
    // Lowering the limit also affects particles already alive: the ten from the capped burst are
    // gone after the next frame.
    capped.Main().maxParticles = -3;
    driver.RunFrames(1);
    EXPECT_EQ(capped.ParticleCount(), 0u) << "a negative pool size reads as none";
}

TEST_F(ParticleSystemTest, ParticlesMoveFallAndFadeOverTheirLife) {
    ParticleSystem& system = MakeBurst(1, 1.0f);
    system.Main().startSpeedUnitsPerSecond = ParticleRange::Constant(6.0f);
    system.Main().gravityModifier = 1.0f;
    system.Main().simulationSpace = ParticleSimulationSpace::World;
    system.Main().startColor = {1.0f, 0.5f, 0.0f, 1.0f};
    system.ColorOverLifetime().enabled = true;
    // No cone and no radius remove the random spread, so the particle starts exactly at the
    // emitter and its path can be computed.
    system.Shape().coneAngleDegrees = 0.0f;
    system.Shape().radiusUnits = 0.0f;
    system.GetTransform().SetPosition({4, 10, 0});
    system.GetTransform().SetEulerAngles({0, 90, 0});  // emits along +x
    system.Play();
    driver.RunFrames(1);
    ASSERT_EQ(system.ParticleCount(), 1u);
    EXPECT_EQ(system.Particles()[0].position, Vector3(4, 10, 0)) << "world space: born at the emitter";

    driver.RunFrames(kFramesPerSecond / 2);
    // Fetched again after the frames have run, not held across them, since the simulation may
    // rearrange its particles.
    const Particle& particle = system.Particles()[0];
    // Thirty frames are 0.5 s: x advances by 6 * 0.5 = 3 units, and gravity alone has built up a
    // fall speed of 9.81 * 0.5 = 4.905.
    EXPECT_NEAR(particle.position.x, 4 + 6 * 0.5f, 1e-3f);
    EXPECT_NEAR(particle.velocityUnitsPerSecond.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_LT(particle.position.y, 10.0f - 1.0f);
    EXPECT_NEAR(particle.color.a, 0.5f, 1e-3f) << "half-way through its life: half faded";
    EXPECT_EQ(particle.color.g, 0.5f) << "the start colour is kept while fading to white";
}

TEST_F(ParticleSystemTest, LocalParticlesRideWithTheObjectAndWorldParticlesStayBehind) {
    ParticleSystem& local = MakeBurst(20, 5.0f);
    ParticleSystem& world = MakeBurst(20, 5.0f);
    world.Main().simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* system : {&local, &world}) {
        // Without speed the particles stay where they were born, within one unit of the emitter.
        system->Main().startSpeedUnitsPerSecond = ParticleRange::Constant(0.0f);
        system->GetTransform().SetPosition({100, 0, 0});
        system->Play();
    }
    driver.RunFrames(1);
    // Local positions are relative to the object, so they stay near zero although it stands at x =
    // 100. World positions contain that offset, so the next loop subtracts it.
    for (const Particle& particle : local.Particles()) EXPECT_LE(glm::length(particle.position), 1.0f + 1e-4f);
    for (const Particle& particle : world.Particles()) {
        EXPECT_LE(glm::length(particle.position - Vector3(100, 0, 0)), 1.0f + 1e-4f);
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndDeactivationClearsUntilTheNextActivationPlaysAgain) {
    auto& smoke = SceneObject::Create("Smoke").AddComponent<ParticleSystem>();
    smoke.Main().startLifetimeSeconds = ParticleRange::Constant(1.0f);
    smoke.Emission().rateOverTimePerSecond = 60.0f;
    driver.RunFrames(10);
    ASSERT_TRUE(smoke.IsPlaying()) << "plays on awake";
    const std::size_t live = smoke.ParticleCount();
    ASSERT_GT(live, 5u);

    smoke.Stop();
    EXPECT_FALSE(smoke.IsPlaying());
    // Five frames are much shorter than the one-second life, so some particles must remain. The
    // full second run afterwards outlasts even the youngest.
    driver.RunFrames(5);
    EXPECT_LT(smoke.ParticleCount(), live + 1) << "no new particles after Stop";
    EXPECT_GT(smoke.ParticleCount(), 0u) << "live particles finish their lives";
    driver.RunFrames(kFramesPerSecond);
    EXPECT_EQ(smoke.ParticleCount(), 0u);

    smoke.Play();
    driver.RunFrames(10);
    // The checks that follow run no frame, so switching the object off must clear and stop the
    // system at once, and switching it on must start it again.
    smoke.Owner().SetActive(false);
    EXPECT_EQ(smoke.ParticleCount(), 0u);
    EXPECT_FALSE(smoke.IsPlaying());
    smoke.Owner().SetActive(true);
    EXPECT_TRUE(smoke.IsPlaying());
}

TEST_F(ParticleSystemTest, APausedGameFreezesTheSimulation) {
    ParticleSystem& system = MakeBurst(3, 0.1f);
    system.Play();
    driver.RunFrames(1);
    Time::SetTimeScale(0.0f);
    // A full second of frames against a life of 0.1 s: if any game time passed, the particles
    // would be gone. With the scale back at 1, twelve frames are 0.2 s, enough to end them.
    driver.RunFrames(kFramesPerSecond);
    EXPECT_EQ(system.ParticleCount(), 3u);
    Time::SetTimeScale(1.0f);
    driver.RunFrames(kFramesPerSecond / 5);
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ParticlesTakeNothingFromTheSharedRandomGenerator) {
    ParticleSystem& steady = MakeBurst(50, 1.0f);
    // Cone and radius give the system something random to choose for each particle; without a
    // spread the test would prove little.
    steady.Shape().coneAngleDegrees = 25.0f;
    steady.Shape().radiusUnits = 0.5f;
    // The first draw after seeding is the reference. After the same seed, a single draw by the
    // particles from this generator would shift the sequence, and the final comparison would fail.
    Random::InitState(7);
    const float expected = Random::Value();
    Random::InitState(7);
    steady.Play();
    driver.RunFrames(2);
    EXPECT_EQ(Random::Value(), expected);
}

}  // namespace
}  // namespace engine
