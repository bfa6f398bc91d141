#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

// SDL reads SDL_AUDIODRIVER when the audio subsystem starts; each test sets its own.
class DriverEnvironment {
public:
    explicit DriverEnvironment(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverEnvironment() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SdlMixerAudioBackend, PlaysGeneratedMusicAndOverlappingEffectsOnTheDummyDriver) {
    DriverEnvironment dummy("dummy");
    LogCapture capture;
    Engine engine;
    HeadlessDriver driver(engine);
    auto& device = static_cast<SdlMixerAudioBackend&>(AudioSubsystem::AddDevice(engine).Backend());
    ASSERT_TRUE(device.IsOpen());
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_TRUE(capture.Lines().empty());

    auto& source = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    source.clip = testing::ToneClip("music", 2.0);
    source.loop = true;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    AudioClipRef blip = testing::ToneClip("blip", 1.0, 880.0);
    for (int i = 0; i < 40; ++i) source.PlayOneShot(blip, 1.0f / static_cast<float>(i + 1));
    EXPECT_GE(device.ChannelCount(), 41);  // grew past the first 16 instead of dropping plays
    source.SetMute(true);
    source.SetVolume(0.5f);
    driver.RunFrames(3);
    EXPECT_TRUE(source.IsPlaying());  // muted, still running
    int sounding = 0;
    for (int channel = 0; channel < device.ChannelCount(); ++channel) {
        if (Mix_Playing(channel) == 0) continue;
        ++sounding;
        EXPECT_EQ(Mix_Volume(channel, -1), 0) << "channel " << channel;
    }
    EXPECT_EQ(sounding, 41);
    source.SetMute(false);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);   // the music: volume 0.5
    EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME / 4);   // the second one-shot: 0.5 x 1/2
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    SceneObject::Destroy(source.Owner());  // halts its channels before the device closes
}

TEST(SdlMixerAudioBackend, FallsBackToTheDummyDriverWithOneLogLineWhenNoDeviceOpens) {
    DriverEnvironment missing("no-such-sound-driver");
    LogCapture capture;
    SdlMixerAudioBackend device;
    ASSERT_TRUE(device.IsOpen());
    EXPECT_EQ(device.DriverName(), "dummy");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("audio: no sound device opened"));

    const AudioSourceId source = device.CreateSource(false, 1.0f);
    device.Play(source, testing::ToneClip("music", 2.0), true);
    EXPECT_TRUE(device.IsPlaying(source));
    device.DestroySource(source);
    EXPECT_FALSE(device.IsPlaying(source));
}

TEST(SdlMixerAudioBackend, LoadsAWavFileThroughTheMixerInTheDeviceFormat) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    testing::TemporaryFile file(testing::EightBitWav(22050, 1, std::vector<std::uint8_t>(22050, 200)));
    AudioClipRef clip = device.LoadClip(file.Path());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRateHz(), SdlMixerAudioBackend::kOutputRateHz);
    EXPECT_NEAR(clip->LengthSeconds(), 1.0, 0.01);
    LogCapture capture;
    EXPECT_EQ(device.LoadClip("/nonexistent/hit.ogg"), nullptr);
    EXPECT_TRUE(capture.Contains("audio: cannot load '/nonexistent/hit.ogg'"));
}

}  // namespace
}  // namespace engine
