// Sound while the application is paused (the window out of sight), on the recording back end:
// everything stands still where it is and goes on from there, and what a source paused itself
// stays paused.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

using Voice = RecordingAudioBackend::VoiceState;

class OutputPause : public ::testing::Test {
protected:
    AudioSource& AddSource(const char* name, const AudioClipRef& clip, bool loop) {
        auto& source = SceneObject::Create(name).AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = loop;
        return source;
    }
    const RecordingAudioBackend::SourceState& State(const AudioSource& source) const {
        return testing::RecordedState(audio, source);
    }
    double OneShotRemaining(const AudioSource& source) const {
        const auto& oneShots = State(source).oneShots;
        return oneShots.empty() ? 0.0 : oneShots.front().remainingSeconds;
    }

    Engine engine;
    HeadlessDriver driver{engine, 0.1};  // 10 frames a second keeps the arithmetic readable
    RecordingAudioBackend& audio = AudioSubsystem::AddRecording(engine);
    AudioSource& music = AddSource("Music", AudioClip::Silence("music", 30.0), true);
    AudioSource& engineHum = AddSource("Hum", AudioClip::Silence("hum", 1.0), true);
    AudioSource& effects = AddSource("Effects", nullptr, false);
    AudioClipRef crash = AudioClip::Silence("crash", 1.0);
};

TEST_F(OutputPause, EverythingStandsStillWhilePausedAndGoesOnFromWhereItWas) {
    music.Play();
    engineHum.Play();
    driver.RunFrames(3);
    engineHum.Pause();  // by its own game logic, before the player leaves
    effects.PlayOneShot(crash);
    driver.RunFrames(2);
    audio.ClearCalls();

    engine.SetApplicationPaused(true);
    EXPECT_TRUE(audio.OutputPaused());
    driver.RunFrames(50);  // five seconds away: the one-shot would have ended long ago
    EXPECT_TRUE(music.IsPlaying());  // as far as the game can tell, nothing changed
    EXPECT_FALSE(engineHum.IsPlaying());
    EXPECT_NEAR(State(music).positionSeconds, 0.5, 1e-6);
    EXPECT_NEAR(State(engineHum).positionSeconds, 0.3, 1e-6);
    EXPECT_NEAR(OneShotRemaining(effects), 0.8, 1e-6);

    engine.SetApplicationPaused(false);
    EXPECT_FALSE(audio.OutputPaused());
    driver.RunFrames(3);
    EXPECT_NEAR(State(music).positionSeconds, 0.8, 1e-6);  // on from 0.5, not from the start
    EXPECT_EQ(State(engineHum).state, Voice::Paused);       // still its own pause
    EXPECT_NEAR(State(engineHum).positionSeconds, 0.3, 1e-6);
    EXPECT_NEAR(OneShotRemaining(effects), 0.5, 1e-6);
    // The pause went to the output only: no source was paused, stopped or restarted for it.
    ASSERT_EQ(audio.Calls().size(), 2u);
    EXPECT_EQ(audio.Calls()[0].kind, AudioCallKind::SetOutputPaused);
    EXPECT_TRUE(audio.Calls()[0].paused);
    EXPECT_EQ(audio.Calls()[1].kind, AudioCallKind::SetOutputPaused);
    EXPECT_FALSE(audio.Calls()[1].paused);

    engineHum.UnPause();
    driver.RunFrames(1);
    EXPECT_NEAR(State(engineHum).positionSeconds, 0.4, 1e-6);
}

TEST_F(OutputPause, WhatSourcesDoWhilePausedTakesEffectButSoundsOnlyAfterTheReturn) {
    music.Play();
    engineHum.Play();
    driver.RunFrames(2);
    engineHum.Pause();
    engine.SetApplicationPaused(true);

    music.Pause();        // paused while away: stays paused on the return
    engineHum.UnPause();  // unpaused while away: goes on from 0.2 on the return
    effects.clip = crash;
    effects.Play();       // started while away: from its start on the return
    driver.RunFrames(10);
    EXPECT_TRUE(engineHum.IsPlaying());
    EXPECT_NEAR(State(engineHum).positionSeconds, 0.2, 1e-6);
    EXPECT_NEAR(State(effects).positionSeconds, 0.0, 1e-6);

    engine.SetApplicationPaused(false);
    driver.RunFrames(2);
    EXPECT_EQ(State(music).state, Voice::Paused);
    EXPECT_NEAR(State(music).positionSeconds, 0.2, 1e-6);
    EXPECT_NEAR(State(engineHum).positionSeconds, 0.4, 1e-6);
    EXPECT_NEAR(State(effects).positionSeconds, 0.2, 1e-6);
}

// The game's pause panel holds the output too; leaving the window and coming back while the
// panel is up must not let the sound out, nor closing the panel while the window is away.
TEST_F(OutputPause, TheGamesHoldAndTheApplicationsPauseEachKeepTheOutputHeldUntilBothAreOver) {
    AudioSubsystem& subsystem = AudioSubsystem::Of(engine);
    music.Play();
    driver.RunFrames(2);
    audio.ClearCalls();
    struct Step {
        bool gameHold;
        bool applicationPaused;
        bool outputHeld;
    };
    for (const Step step : {Step{true, false, true}, Step{true, true, true}, Step{true, false, true}, Step{false, false, false},
                            Step{false, true, true}, Step{true, true, true}, Step{false, true, true}, Step{false, false, false}}) {
        subsystem.SetHeldByGame(step.gameHold);
        engine.SetApplicationPaused(step.applicationPaused);
        EXPECT_EQ(audio.OutputPaused(), step.outputHeld) << "held by the game " << step.gameHold << ", paused " << step.applicationPaused;
        driver.RunFrames(1);
    }
    // Only the four real changes reached the back end, and the music moved only in the frames
    // it was let out: two before, and one after each release.
    EXPECT_EQ(audio.CountOf(AudioCallKind::SetOutputPaused), 4);
    EXPECT_NEAR(State(music).positionSeconds, 0.4, 1e-6);
}

TEST(OutputPauseHeadless, AnAudioSubsystemAddedWhileTheApplicationIsPausedStartsHeld) {
    Engine engine;
    engine.SetApplicationPaused(true);
    RecordingAudioBackend& audio = AudioSubsystem::AddRecording(engine);
    EXPECT_TRUE(audio.OutputPaused());
    engine.SetApplicationPaused(false);
    EXPECT_FALSE(audio.OutputPaused());
}

}  // namespace
}  // namespace engine
