/*
 * Drives an AudioSource against a back end that records calls and moves playback on as frames are
 * run, so positions can be checked without a sound device. A test sets the clip and its options,
 * starts the source, runs frames of a tenth of a second and then compares the source's own answers
 * with the recorded state. Inactive, cloned and destroyed sources are covered too, as is an engine
 * with no audio added.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

using Voice = RecordingAudioBackend::VoiceState;

// Members are built in the order they are declared: the driver and the back end need the engine,
// and the source needs its object. The music lasts 10 frames and the blip two and a half.
class AudioSourcePlayback : public ::testing::Test {
protected:
    // Looks the source up afresh on each call, because its back-end identity can change when it is
    // deactivated and played again. The source must be live on the back end at that moment.
    const RecordingAudioBackend::SourceState& State() const { return testing::RecordedState(audio, source); }

    Engine engine;
    HeadlessDriver driver{engine, 0.1};  // 10 frames a second keeps the arithmetic readable
    RecordingAudioBackend& audio = AudioSubsystem::AddRecording(engine);
    SceneObject& object = SceneObject::Create("Speaker");
    AudioSource& source = object.AddComponent<AudioSource>();
    AudioClipRef music = AudioClip::Silence("music", 1.0);
    AudioClipRef blip = AudioClip::Silence("blip", 0.25);
};

TEST_F(AudioSourcePlayback, AClipPlaysToItsEndUnlessItLoops) {
    for (bool loop : {false, true}) {
        source.clip = music;
        source.loop = loop;
        source.Play();
        driver.RunFrames(5);
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_NEAR(State().positionSeconds, 0.5, 1e-6);
        // Twelve frames make 1.2 s of a 1 s clip: the looping source has wrapped to 0.2, while the
        // other has stopped and gone back to 0.
        driver.RunFrames(7);
        EXPECT_EQ(source.IsPlaying(), loop) << "loop " << loop;
        EXPECT_NEAR(State().positionSeconds, loop ? 0.2 : 0.0, 1e-6);
    }
}

TEST_F(AudioSourcePlayback, PauseKeepsThePositionAndUnPauseGoesOnFromIt) {
    source.clip = music;
    source.UnPause();  // nothing paused: nothing starts
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    driver.RunFrames(3);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    driver.RunFrames(20);
    // The 20 frames in between add nothing to the 0.3 s already played, and two more after UnPause
    // make 0.5.
    EXPECT_NEAR(State().positionSeconds, 0.3, 1e-6);
    source.UnPause();
    driver.RunFrames(2);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(State().positionSeconds, 0.5, 1e-6);
    source.Stop();
    // Stop forgets the pause, so there is nothing left for UnPause to continue.
    source.UnPause();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourcePlayback, OneShotsOverlapTheClipAndEachOtherAndRunToTheirEnd) {
    source.clip = music;
    source.loop = true;
    source.Play();
    source.PlayOneShot(blip);
    source.PlayOneShot(blip, 0.5f);
    source.PlayOneShot(blip, -2.0f);  // a negative scale is silence, not a phase flip
    EXPECT_EQ(audio.OneShotScales("blip"), (std::vector<float>{1.0f, 0.5f, 0.0f}));
    EXPECT_EQ(State().oneShots.size(), 3u);
    source.Stop();  // the music only
    EXPECT_EQ(State().oneShots.size(), 3u);
    // Three frames are 0.3 s, just past the 0.25 s of the blip, so all three one-shots have run
    // out.
    driver.RunFrames(3);
    EXPECT_EQ(State().oneShots.size(), 0u);
    EXPECT_EQ(State().clip, music);  // a one-shot never replaces the clip
}

TEST_F(AudioSourcePlayback, MuteSilencesMusicAndEffectsWhileTheyKeepRunning) {
    source.clip = music;
    source.loop = true;
    source.Play();
    source.SetMute(true);
    source.PlayOneShot(blip);
    source.SetMute(true);  // no change, no call
    driver.RunFrames(2);
    EXPECT_TRUE(State().muted);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(State().positionSeconds, 0.2, 1e-6);
    // At 0.2 s the muted blip still has 0.05 s to go, which shows that muting does not end it
    // early.
    EXPECT_EQ(State().oneShots.size(), 1u);
    source.SetMute(false);
    EXPECT_FALSE(State().muted);
    // One call for muting and one for unmuting; the repeated SetMute(true) did not reach the back
    // end.
    EXPECT_EQ(audio.CountOf(AudioCallKind::SetMute), 2);
}

TEST_F(AudioSourcePlayback, AnInactiveSourceIsSilentAndKeepsItsSettingsForNextTime) {
    source.clip = music;
    source.loop = true;
    source.Play();
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    // Deactivating gives up the back-end source. Mute and volume set from here on have no voice to
    // act on, so the component must remember them for the next one.
    EXPECT_EQ(audio.LiveSourceCount(), 0u);
    source.SetMute(true);
    source.SetVolume(2.0f);
    source.Play();
    source.PlayOneShot(blip);
    EXPECT_EQ(audio.LiveSourceCount(), 0u);
    EXPECT_EQ(audio.CountOf(AudioCallKind::PlayOneShot), 0);

    object.SetActive(true);
    // Play calls made while inactive are dropped, so the source is started again explicitly.
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(State().muted);
    EXPECT_FLOAT_EQ(State().volume, 1.0f);  // clamped

    SceneObject::Destroy(object);
    // The voice is gone at once, before another frame runs.
    EXPECT_EQ(audio.LiveSourceCount(), 0u);
}

TEST_F(AudioSourcePlayback, AClonedSourceHasItsSettingsButAVoiceOfItsOwn) {
    source.clip = music;
    source.SetMute(true);
    source.Play();
    auto* copy = SceneObject::Instantiate(object).GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_TRUE(copy->Mute());
    copy->Stop();
    EXPECT_TRUE(source.IsPlaying());
    // If the clone had copied the identity, its Stop above would have silenced the original.
    EXPECT_NE(copy->BackendSourceId(), source.BackendSourceId());
}

TEST_F(AudioSourcePlayback, PreparingReachesTheBackEndEvenWhileInactiveAndStartsNoVoice) {
    object.SetActive(false);
    source.Prepare(blip);
    source.Prepare(nullptr);  // nothing to prepare: the back end is not asked
    object.SetActive(true);
    source.Prepare(music);
    EXPECT_EQ(audio.PreparedClipNames(), (std::vector<std::string>{"blip", "music"}));
    EXPECT_EQ(audio.LiveSourceCount(), 0u);
    // Preparing a clip names it to the back end but creates no source there.
    EXPECT_EQ(source.BackendSourceId(), kNoAudioSource);
}

// No audio subsystem is added to this engine, so the calls below have no back end to go to and
// must simply do nothing.
TEST(AudioSourceWithoutAudio, PlaysNothingAndDoesNotCrash) {
    Engine engine;
    HeadlessDriver driver(engine);
    auto& source = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    source.clip = AudioClip::Silence("music", 1.0);
    source.Play();
    source.PlayOneShot(source.clip, 1.0f);
    source.Prepare(source.clip);
    source.SetMute(true);
    driver.RunFrames(2);
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace engine
