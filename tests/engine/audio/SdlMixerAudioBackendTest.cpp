#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/support/AllocationCount.h"

namespace engine {
namespace {

// SDL reads SDL_AUDIODRIVER when the audio subsystem starts; each test sets its own.
class DriverEnvironment {
public:
    explicit DriverEnvironment(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverEnvironment() { unsetenv("SDL_AUDIODRIVER"); }
};

// The longest effect of the game lasts 1.2 s, the music 32 s; the rule sits between.
constexpr double kLongSeconds = SdlMixerAudioBackend::kStreamedClipSeconds + 1.0;

int SoundingChannels(const SdlMixerAudioBackend& device) {
    int sounding = 0;
    for (int channel = 0; channel < device.ChannelCount(); ++channel) sounding += Mix_Playing(channel) != 0 ? 1 : 0;
    return sounding;
}

TEST(SdlMixerAudioBackend, PlaysAShortLoopAndOverlappingEffectsOnChannelsOnTheDummyDriver) {
    DriverEnvironment dummy("dummy");
    LogCapture capture;
    Engine engine;
    HeadlessDriver driver(engine);
    auto& device = static_cast<SdlMixerAudioBackend&>(AudioSubsystem::AddDevice(engine).Backend());
    ASSERT_TRUE(device.IsOpen());
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_TRUE(capture.Lines().empty());

    auto& source = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    source.clip = testing::ToneClip("loop", 2.0);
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
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);   // the loop: volume 0.5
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

TEST(SdlMixerAudioBackend, StreamsALongClipVoiceWhileEffectsPlayOnChannels) {
    DriverEnvironment dummy("dummy");
    Engine engine;
    HeadlessDriver driver(engine);
    auto& device = static_cast<SdlMixerAudioBackend&>(AudioSubsystem::AddDevice(engine).Backend());
    ASSERT_TRUE(device.IsOpen());
    auto& source = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    source.clip = testing::ToneClip("music", kLongSeconds);
    source.loop = true;
    source.SetVolume(0.5f);
    source.Play();
    ASSERT_TRUE(device.IsStreaming(source.BackendSourceId()));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(SoundingChannels(device), 0);
    EXPECT_EQ(device.ConvertedChunkBytes(), 0u);  // the music was not converted whole

    AudioClipRef blip = testing::ToneClip("blip", 1.0, 880.0);
    for (int i = 0; i < 3; ++i) source.PlayOneShot(blip, 1.0f);
    EXPECT_EQ(SoundingChannels(device), 3);
    EXPECT_EQ(device.ConvertedChunkBytes(), 44100u * 4u);  // one second of 16-bit stereo, once
    source.SetMute(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    driver.RunFrames(2);
    EXPECT_TRUE(source.IsPlaying());  // muted, still running
    source.SetMute(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(SoundingChannels(device), 3);  // the one-shots play on
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(SoundingChannels(device), 3);
    source.Play();  // a new run restarts the music
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    // A short clip voice replaces the stream with a channel, and back.
    source.clip = testing::ToneClip("loop", 2.0);
    source.Play();
    EXPECT_FALSE(device.IsStreaming(source.BackendSourceId()));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(SoundingChannels(device), 4);
    source.clip = testing::ToneClip("music", kLongSeconds);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(SoundingChannels(device), 3);
    SceneObject::Destroy(source.Owner());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST(SdlMixerAudioBackend, AClipVoiceStreamsByItsClipsLengthWhetherItLoopsOrNot) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    const AudioSourceId source = device.CreateSource(false, 1.0f);
    const struct {
        double seconds;
        bool loop;
        bool streamed;
    } cases[] = {{1.2, true, false},
                 {SdlMixerAudioBackend::kStreamedClipSeconds - 0.01, true, false},
                 {SdlMixerAudioBackend::kStreamedClipSeconds, false, true},
                 {32.0, true, true}};
    for (const auto& play : cases) {
        device.Play(source, testing::ToneClip("clip", play.seconds), play.loop);
        EXPECT_TRUE(device.IsPlaying(source)) << play.seconds << " s";
        EXPECT_EQ(device.IsStreaming(source), play.streamed) << play.seconds << " s";
        EXPECT_EQ(SoundingChannels(device), play.streamed ? 0 : 1) << play.seconds << " s";
    }
    device.DestroySource(source);
}

TEST(SdlMixerAudioBackend, ASecondLongClipTakesTheStreamAndShortLoopsStillOverlap) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    ASSERT_TRUE(device.IsOpen());
    const AudioSourceId first = device.CreateSource(false, 1.0f);
    const AudioSourceId second = device.CreateSource(false, 0.25f);
    device.Play(first, testing::ToneClip("menu", kLongSeconds), true);
    device.Play(second, testing::ToneClip("run", kLongSeconds), false);
    EXPECT_FALSE(device.IsPlaying(first));  // as if stopped: the newest long clip wins
    EXPECT_FALSE(device.IsStreaming(first));
    EXPECT_TRUE(device.IsPlaying(second));
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);

    // The first source no longer reaches the stream.
    device.Pause(first);
    device.Stop(first);
    device.SetVolume(first, 0.0f);
    device.SetMute(first, true);
    EXPECT_TRUE(device.IsPlaying(second));
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);

    // Short loops are chunks: both sources loop at once on top of the stream.
    AudioClipRef hum = testing::ToneClip("hum", 1.0, 110.0);
    device.Play(first, hum, true);
    const AudioSourceId third = device.CreateSource(false, 1.0f);
    device.Play(third, hum, true);
    EXPECT_TRUE(device.IsPlaying(first));
    EXPECT_TRUE(device.IsPlaying(third));
    EXPECT_TRUE(device.IsPlaying(second));
    EXPECT_EQ(SoundingChannels(device), 2);

    device.DestroySource(first);
    EXPECT_TRUE(device.IsPlaying(second));
    device.DestroySource(second);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(device.IsPlaying(third));
    device.DestroySource(third);
}

TEST(SdlMixerAudioBackend, StreamedMusicReachesTheDeviceOutput) {
    // SDL's "disk" driver writes what the device would play to a file, in real time.
    DriverEnvironment disk("disk");
    testing::TemporaryFolder folder;
    const std::filesystem::path output = folder.File("device-output.raw");
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        SdlMixerAudioBackend device;
        ASSERT_EQ(device.DriverName(), "disk");
        const AudioSourceId source = device.CreateSource(false, 1.0f);
        device.Play(source, testing::ToneClip("music", kLongSeconds, 441.0), true);
        ASSERT_TRUE(device.IsStreaming(source));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        device.DestroySource(source);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = testing::ReadBytes(output);
    std::vector<std::int16_t> frames(bytes.size() / sizeof(std::int16_t));
    std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(std::int16_t));

    // The 441 Hz tone, left and right alike, somewhere in the last 4096 frames the device wrote
    // (about 93 ms, all after the music started).
    constexpr std::size_t kWindowFrames = 4096;
    ASSERT_GE(frames.size(), kWindowFrames * 2 * 4);
    int peak = 0;
    int rises = 0;
    std::size_t from = frames.size() - kWindowFrames * 2 * 2;  // skip the last, maybe halted, buffer
    for (std::size_t i = from; i + 2 < from + kWindowFrames * 2; i += 2) {
        ASSERT_EQ(frames[i], frames[i + 1]);
        peak = std::max(peak, std::abs(static_cast<int>(frames[i])));
        rises += frames[i] < 0 && frames[i + 2] >= 0 ? 1 : 0;
    }
    EXPECT_NEAR(peak, 8000, 800);
    EXPECT_NEAR(rises, 441.0 * kWindowFrames / 44100.0, 3.0);
}

// Whether the condition comes true within the timeout, checked every 10 ms.
bool BecomesTrue(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(SdlMixerAudioBackend, HoldingTheOutputPausesTheDeviceAndReleasingGoesOnWhereEverythingWas) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    ASSERT_TRUE(device.IsOpen());
    ASSERT_NE(device.DeviceId(), 0u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.DeviceId()), SDL_AUDIO_PLAYING);
    const AudioSourceId music = device.CreateSource(false, 1.0f);
    const AudioSourceId hum = device.CreateSource(false, 1.0f);
    const AudioSourceId effects = device.CreateSource(false, 1.0f);
    device.Play(music, testing::ToneClip("music", kLongSeconds), true);
    device.Play(hum, testing::ToneClip("hum", 1.0, 110.0), true);
    device.Pause(hum);  // paused by its source before the output is held
    device.PlayOneShot(effects, testing::ToneClip("blip", 0.2, 880.0), 1.0f);
    ASSERT_TRUE(device.IsStreaming(music));
    ASSERT_EQ(SoundingChannels(device), 2);  // the hum (paused) and the blip

    device.SetOutputPaused(true);
    EXPECT_TRUE(device.OutputPaused());
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.DeviceId()), SDL_AUDIO_PAUSED);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // three blips long
    EXPECT_EQ(SoundingChannels(device), 2);  // the blip stands where it was: nothing is mixed
    EXPECT_TRUE(device.IsPlaying(music));    // sources see no change
    EXPECT_FALSE(device.IsPlaying(hum));
    EXPECT_EQ(Mix_PausedMusic(), 0);
    device.Pause(music);  // and the music's source pauses it while the output is held

    device.SetOutputPaused(false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.DeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(BecomesTrue([&] { return SoundingChannels(device) == 1; }, std::chrono::seconds(3)))
        << "the blip should play on to its end once the output is released";
    EXPECT_FALSE(device.IsPlaying(music));  // both stay paused by their sources
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_FALSE(device.IsPlaying(hum));
    device.UnPause(music);
    device.UnPause(hum);
    EXPECT_TRUE(device.IsPlaying(music));
    EXPECT_TRUE(device.IsPlaying(hum));
    for (AudioSourceId source : {music, hum, effects}) device.DestroySource(source);
}

TEST(SdlMixerAudioBackend, AnApplicationPauseHoldsTheDeviceOutput) {
    DriverEnvironment dummy("dummy");
    Engine engine;
    HeadlessDriver driver(engine);
    auto& device = static_cast<SdlMixerAudioBackend&>(AudioSubsystem::AddDevice(engine).Backend());
    ASSERT_NE(device.DeviceId(), 0u);
    auto& source = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    source.clip = testing::ToneClip("music", kLongSeconds);
    source.loop = true;
    source.Play();
    engine.SetApplicationPaused(true);
    driver.RunFrames(2);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.DeviceId()), SDL_AUDIO_PAUSED);
    EXPECT_TRUE(source.IsPlaying());
    engine.SetApplicationPaused(false);
    driver.RunFrames(2);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.DeviceId()), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(source.IsPlaying());
    SceneObject::Destroy(source.Owner());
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
    device.Play(source, testing::ToneClip("loop", 2.0), true);
    EXPECT_TRUE(device.IsPlaying(source));
    device.Play(source, testing::ToneClip("music", kLongSeconds), true);
    EXPECT_TRUE(device.IsStreaming(source));  // the silent driver streams too
    EXPECT_TRUE(device.IsPlaying(source));
    device.DestroySource(source);
    EXPECT_FALSE(device.IsPlaying(source));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// The device opens on a worker thread; what is asked of a source before a call has waited for
// it (mute, volume, destruction) holds once it plays.
TEST(SdlMixerAudioBackend, SourcesMutedTurnedDownOrDestroyedBeforeTheDeviceOpensPlayAccordingly) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    const AudioSourceId muted = device.CreateSource(false, 1.0f);
    device.SetMute(muted, true);
    const AudioSourceId quiet = device.CreateSource(false, 1.0f);
    device.SetVolume(quiet, 0.5f);
    const AudioSourceId gone = device.CreateSource(false, 1.0f);
    device.DestroySource(gone);
    for (const AudioSourceId source : {muted, quiet, gone}) device.Play(source, testing::ToneClip("loop", 2.0), true);
    EXPECT_TRUE(device.IsPlaying(muted));
    EXPECT_TRUE(device.IsPlaying(quiet));
    EXPECT_FALSE(device.IsPlaying(gone));
    std::vector<int> volumes;
    for (int channel = 0; channel < device.ChannelCount(); ++channel) {
        if (Mix_Playing(channel) != 0) volumes.push_back(Mix_Volume(channel, -1));
    }
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (std::vector<int>{0, MIX_MAX_VOLUME / 2}));
}

TEST(SdlMixerAudioBackend, TheFallBacksLineIsLoggedByAFrameOnceTheDeviceHasOpenedWithoutAnyCallWaiting) {
    DriverEnvironment missing("no-such-sound-driver");
    LogCapture capture;
    Engine engine;
    HeadlessDriver driver(engine);
    AudioSubsystem::AddDevice(engine);
    // The worker's end is the signal: frames run until its line is there, within a bound.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (capture.Lines().empty() && std::chrono::steady_clock::now() < giveUpAt) driver.RunFrames(1);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("audio: no sound device opened"));
    driver.RunFrames(3);
    EXPECT_EQ(capture.Lines().size(), 1u) << "said once";
}

// Standard error, written to a file for one scope.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const std::filesystem::path& file) : file_(file) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(target, 2);
        ::close(target);
    }
    ~CapturedStandardError() { Restore(); }
    std::string Text() {
        Restore();
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

// Without a sound card ALSA printed nine "ALSA lib ..." lines on every start before the game
// said anything; the fallback stays, told once in the game's words.
TEST(SdlMixerAudioBackend, ACardThatDoesNotAnswerIsOneLineAndNoAlsaNoise) {
    DriverEnvironment alsa("alsa");
    setenv("AUDIODEV", "hw:CARD=swerve_no_such_card", 1);
    testing::TemporaryFolder folder;
    LogCapture capture;
    std::string noise;
    {
        CapturedStandardError standardError(folder.File("stderr.txt"));
        SdlMixerAudioBackend device;
        noise = standardError.Text();
        EXPECT_TRUE(device.IsOpen());
        EXPECT_EQ(device.DriverName(), "dummy");
    }
    unsetenv("AUDIODEV");
    EXPECT_EQ(noise.find("ALSA lib"), std::string::npos) << noise;
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("audio: no sound card answers (ALSA: "), std::string::npos) << capture.Lines()[0];
    EXPECT_NE(capture.Lines()[0].find("card"), std::string::npos) << capture.Lines()[0];
    EXPECT_NE(capture.Lines()[0].find("), so the game plays silently on SDL's 'dummy' driver"), std::string::npos)
        << capture.Lines()[0];
}

TEST(SdlMixerAudioBackend, LoadsAWavFileThroughTheMixerInTheDeviceFormat) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    testing::TemporaryFolder folder;
    const std::filesystem::path wav = folder.File("tone.wav");
    testing::WriteBytes(wav, testing::EightBitWav(22050, 1, std::vector<std::uint8_t>(22050, 200)));
    AudioClipRef clip = device.LoadClip(wav);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRateHz(), SdlMixerAudioBackend::kOutputRateHz);
    EXPECT_NEAR(clip->LengthSeconds(), 1.0, 0.01);
    const AudioSourceId source = device.CreateSource(false, 1.0f);
    device.PlayOneShot(source, clip, 1.0f);
    EXPECT_EQ(SoundingChannels(device), 1);
    EXPECT_EQ(device.ConvertedChunkBytes(), 0u);  // played from the clip itself: no second copy
    device.DestroySource(source);
    LogCapture capture;
    EXPECT_EQ(device.LoadClip("/nonexistent/hit.ogg"), nullptr);
    EXPECT_TRUE(capture.Contains("audio: cannot load '/nonexistent/hit.ogg'"));
}

// Allocations (of any thread, the mixer's included) made while `plays` runs; -1 where they
// cannot be counted (the sanitizer build counts them).
int AllocationsDuring(const std::function<void()>& plays) {
    if (!CountedAllocations::IsAvailable()) {
        plays();
        return -1;
    }
    const CountedAllocations counted;
    plays();
    return counted.Count();
}

// A prepared clip plays on the chunk made for it: its first play, a one-shot or a short clip
// voice, makes nothing, whether the clip needed converting (a generated tone) or was already in
// the device's format (a loaded file). Preparing again, nullptr or an empty clip changes nothing.
TEST(SdlMixerAudioBackend, APreparedClipsFirstPlaysAllocateNothing) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    ASSERT_TRUE(device.IsOpen());
    testing::TemporaryFolder folder;
    const std::filesystem::path wav = folder.File("tone.wav");
    testing::WriteBytes(wav, testing::EightBitWav(22050, 1, std::vector<std::uint8_t>(11025, 200)));
    const AudioClipRef loaded = device.LoadClip(wav);
    ASSERT_NE(loaded, nullptr);
    const AudioClipRef tone = testing::ToneClip("tone", 0.5);
    const AudioClipRef hum = testing::ToneClip("hum", 1.0, 110.0);
    const AudioClipRef empty = AudioClip::FromSamples("empty", 22050, 1, {});
    const AudioSourceId source = device.CreateSource(false, 1.0f);

    for (const AudioClipRef& clip : {loaded, tone, hum, tone, loaded, AudioClipRef{}, empty}) device.Prepare(clip);
    EXPECT_EQ(device.ConvertedChunkBytes(), (22050u + 44100u) * 4u);  // tone and hum once each, at 44.1 kHz stereo
    const int madeByPlays = AllocationsDuring([&] {
        device.PlayOneShot(source, tone, 1.0f);
        device.PlayOneShot(source, loaded, 0.5f);
        device.Play(source, hum, true);
        device.PlayOneShot(source, empty, 1.0f);
    });
    if (madeByPlays >= 0) {
        EXPECT_EQ(madeByPlays, 0);
    }
    EXPECT_EQ(SoundingChannels(device), 3);
    EXPECT_TRUE(device.IsPlaying(source));
    EXPECT_EQ(device.ConvertedChunkBytes(), (22050u + 44100u) * 4u);

    // Unprepared, the first play makes its chunk: what the counting above would have seen.
    const AudioClipRef blip = testing::ToneClip("blip", 0.5, 880.0);
    const int madeByFirstPlay = AllocationsDuring([&] { device.PlayOneShot(source, blip, 1.0f); });
    if (madeByFirstPlay >= 0) {
        EXPECT_GT(madeByFirstPlay, 0);
    }
    EXPECT_EQ(device.ConvertedChunkBytes(), (22050u + 44100u + 22050u) * 4u);
    device.DestroySource(source);
}

// Preparing never waits for the device: what is prepared while it opens (as the first scene
// loads) has its chunk made at the first frame after it has opened, and plays on it.
TEST(SdlMixerAudioBackend, ClipsPreparedWhileTheDeviceOpensAreMadeReadyOnceItHasOpened) {
    DriverEnvironment dummy("dummy");
    Engine engine;
    HeadlessDriver driver(engine);
    auto& device = static_cast<SdlMixerAudioBackend&>(AudioSubsystem::AddDevice(engine).Backend());
    auto& source = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    const AudioClipRef coin = testing::ToneClip("coin", 0.5);
    const AudioClipRef hit = testing::ToneClip("hit", 1.0, 220.0);
    for (const AudioClipRef& clip : {coin, hit, coin}) source.Prepare(clip);
    EXPECT_EQ(device.ConvertedChunkBytes(), 0u);  // nothing made yet: the device was not waited for

    ASSERT_TRUE(device.IsOpen());  // the worker's end
    driver.RunFrames(1);
    source.Stop();  // the source's own voice, made by its first call
    EXPECT_EQ(device.ConvertedChunkBytes(), (22050u + 44100u) * 4u);
    const int madeByPlays = AllocationsDuring([&] {
        source.PlayOneShot(coin);
        source.PlayOneShot(hit, 0.5f);
    });
    if (madeByPlays >= 0) {
        EXPECT_EQ(madeByPlays, 0);
    }
    EXPECT_EQ(SoundingChannels(device), 2);
    EXPECT_EQ(device.ConvertedChunkBytes(), (22050u + 44100u) * 4u);
    SceneObject::Destroy(source.Owner());
}

// A play that comes before any frame after the opening finds every clip prepared meanwhile ready.
TEST(SdlMixerAudioBackend, TheFirstPlayAfterTheOpeningMakesEveryClipPreparedWhileItOpened) {
    DriverEnvironment dummy("dummy");
    SdlMixerAudioBackend device;
    const AudioSourceId source = device.CreateSource(false, 1.0f);
    const AudioClipRef coin = testing::ToneClip("coin", 0.5);
    const AudioClipRef hit = testing::ToneClip("hit", 1.0, 220.0);
    device.Prepare(coin);
    device.Prepare(hit);
    device.PlayOneShot(source, coin, 1.0f);
    EXPECT_EQ(device.ConvertedChunkBytes(), (22050u + 44100u) * 4u);
    const int madeByPlay = AllocationsDuring([&] { device.PlayOneShot(source, hit, 1.0f); });
    if (madeByPlay >= 0) {
        EXPECT_EQ(madeByPlay, 0);
    }
    EXPECT_EQ(SoundingChannels(device), 2);
    device.DestroySource(source);
}

}  // namespace
}  // namespace engine
