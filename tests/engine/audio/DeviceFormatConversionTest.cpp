#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/sdl/DeviceFormatConversion.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine {
namespace {

TEST(DeviceFormatConversion, MonoAtHalfTheRateBecomesStereoAtTheDeviceRateAtItsExactSize) {
    AudioClipRef tone = testing::ToneClip("tone", 1.0);  // 22.05 kHz mono, peak 8000
    std::string error;
    const std::vector<std::int16_t> stereo = ConvertToDeviceFormat(*tone, 44100, &error);
    ASSERT_FALSE(stereo.empty()) << error;
    ASSERT_EQ(stereo.size() % 2, 0u);
    EXPECT_EQ(stereo.size(), 2u * 44100u);
    // No scratch space left over: the chunk holds 4 bytes a frame, not the converter's 16 x input.
    EXPECT_EQ(stereo.capacity(), stereo.size());
    int peak = 0;
    for (std::size_t frame = 0; frame < stereo.size(); frame += 2) {
        ASSERT_EQ(stereo[frame], stereo[frame + 1]) << "frame " << frame / 2;
        peak = std::max(peak, std::abs(static_cast<int>(stereo[frame])));
    }
    EXPECT_NEAR(peak, 8000, 400);
    // In time with the clip to its last frame: every other output frame is an input sample.
    for (std::size_t frame : {1000u, 22000u, 44096u}) {
        EXPECT_NEAR(stereo[2 * frame], tone->Samples()[frame / 2], 400) << "frame " << frame;
    }
}

TEST(DeviceFormatConversion, OnlyStereoAtTheDeviceRatePlaysInPlace) {
    EXPECT_TRUE(IsInDeviceFormat(*AudioClip::FromSamples("s", 44100, 2, {1, 2}), 44100));
    EXPECT_FALSE(IsInDeviceFormat(*AudioClip::FromSamples("m", 44100, 1, {1, 2}), 44100));
    EXPECT_FALSE(IsInDeviceFormat(*AudioClip::FromSamples("r", 48000, 2, {1, 2}), 44100));
    std::string error;
    EXPECT_TRUE(ConvertToDeviceFormat(*AudioClip::Silence("none", 0.0), 44100, &error).empty());
    EXPECT_NE(error.find("empty"), std::string::npos);
}

}  // namespace
}  // namespace engine
