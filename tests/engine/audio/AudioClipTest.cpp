/*
 * Checks how clips are made from samples, from silence and from WAV data, and how each route
 * reports bad input. Unusable samples throw std::invalid_argument, LoadWav returns null and logs a
 * line, and DecodeWav returns null and hands the reason to its caller. The WAV images are built in
 * memory and written to a temporary folder, so no sound device or asset is needed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace engine {
namespace {

TEST(AudioClip, ALengthIsItsFramesOverItsSampleRate) {
    AudioClipRef stereo = AudioClip::FromSamples("pair", 100, 2, std::vector<std::int16_t>(50, 0));
    EXPECT_EQ(stereo->FrameCount(), 25u);
    EXPECT_DOUBLE_EQ(stereo->LengthSeconds(), 0.25);
    EXPECT_DOUBLE_EQ(AudioClip::Silence("pad", 1.5)->LengthSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(AudioClip::Silence("none", -3.0)->LengthSeconds(), 0.0);
}

TEST(AudioClip, SamplesThatCannotMakeAClipAreRefusedWithTheReason) {
    struct Case {
        int rateHz;
        int channels;
        std::size_t samples;
        const char* reason;
    };
    // Each row breaks one rule and keeps the others, so the reason found in the message is the one
    // under test. In the last row 11 samples cannot be split into stereo pairs, while 12 samples
    // for 6 channels divide evenly and fail on the channel count alone.
    const Case cases[] = {
        {0, 1, 10, "sample rate"},        {-44100, 1, 10, "sample rate"}, {500000, 1, 10, "sample rate"},
        {22050, 0, 10, "channels"},       {22050, 6, 12, "channels"},     {22050, 2, 11, "whole number"},
    };
    for (const Case& c : cases) {
        try {
            (void)AudioClip::FromSamples("bad", c.rateHz, c.channels, std::vector<std::int16_t>(c.samples, 0));
            // Reached only when nothing was thrown; without it a bad clip that was accepted would
            // pass unnoticed.
            ADD_FAILURE() << "accepted rate " << c.rateHz << ", channels " << c.channels;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(AudioClip, AWavFileLoadsAsSixteenBitSamplesWithoutADevice) {
    // 8-bit unsigned: 128 is silence, 255 is near full scale.
    testing::TemporaryFolder folder;
    const std::filesystem::path wav = folder.File("full-scale.wav");
    testing::WriteBytes(wav, testing::EightBitWav(8000, 1, std::vector<std::uint8_t>(4000, 255)));
    AudioClipRef clip = AudioClip::LoadWav(wav);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRateHz(), 8000);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    // Widening 255 gives about (255 - 128) * 256 = 32512. The loose limit accepts other ways of
    // scaling but not a sample left at 8 bits.
    EXPECT_GT(clip->Samples()[100], 30000);
    EXPECT_EQ(clip->Name(), wav.stem().string());
}

TEST(AudioClip, AFileThatIsNoSoundLoadsAsNothingAndIsLogged) {
    testing::TemporaryFolder folder;
    const std::filesystem::path notWav = folder.File("not-a-sound.wav");
    testing::WriteBytes(notWav, "this is not a sound file at all, just text");
    // The capture has to exist before the first load, since both failures are counted in it, one
    // line for each.
    LogCapture capture;
    EXPECT_EQ(AudioClip::LoadWav(notWav), nullptr);
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/folder/hit.wav"), nullptr);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Contains("audio: cannot load '/nonexistent/folder/hit.wav'"));
}

TEST(AudioClip, AHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeDecoding) {
    // A data chunk that claims 4 GiB behind a header of a one-second clip: SDL would allocate
    // what the header claims before finding the file short.
    std::string wav = testing::EightBitWav(8000, 1, std::vector<std::uint8_t>(8000, 128));
    // Bytes 40 to 43 of this 44-byte header hold the length of the data chunk, and four 0xff bytes
    // read as 4294967295.
    wav[40] = wav[41] = wav[42] = wav[43] = static_cast<char>(0xff);
    testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.File("claims.wav");
    testing::WriteBytes(file, wav);
    LogCapture capture;
    EXPECT_EQ(AudioClip::LoadWav(file), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("'data' chunk claims 4294967295 bytes where the file holds 8000"));
    std::string why;
    const std::vector<std::uint8_t> bytes(wav.begin(), wav.end());
    // The same bytes without a file: the refusal arrives in the string, and the line count below
    // stays at the one that LoadWav wrote.
    EXPECT_EQ(AudioClip::DecodeWav("claims", bytes, why), nullptr);
    EXPECT_NE(why.find("claims 4294967295 bytes"), std::string::npos) << why;
    EXPECT_EQ(capture.Lines().size(), 1u) << "DecodeWav leaves the logging to its caller";
    // The same clip with a true header decodes from memory as from a file.
    const std::string whole = testing::EightBitWav(8000, 1, std::vector<std::uint8_t>(8000, 128));
    AudioClipRef clip = AudioClip::DecodeWav("whole", std::vector<std::uint8_t>(whole.begin(), whole.end()), why);
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 1.0);
}

}  // namespace
}  // namespace engine
