#include "engine/platform/ScreenCapture.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace engine {
namespace {

class StripedSource final : public FramePixelsSource {
public:
    RgbImage ReadFramePixels(int width, int height) override {
        RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0)};
        image.rgb[0] = 200;  // bottom-left red
        ++reads;
        return image;
    }
    int reads = 0;
};

TEST(ScreenCapture, HeadlessTheScreenReadsAsTheBackgroundColourAtTheScreensSize) {
    Engine engine;
    engine.SetScreenSize(64, 36);
    const RgbImage frame = ReadScreenPixels();
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 36);
    ASSERT_EQ(frame.rgb.size(), 64u * 36u * 3u);
    for (std::size_t i = 0; i < frame.rgb.size(); i += 3) {
        ASSERT_EQ(frame.rgb[i], 48);
        ASSERT_EQ(frame.rgb[i + 1], 77);
        ASSERT_EQ(frame.rgb[i + 2], 120);
    }
}

TEST(ScreenCapture, AnInstalledSourceIsReadUntilItsScopeEnds) {
    Engine engine;
    engine.SetScreenSize(4, 3);
    StripedSource source;
    {
        ScopedFramePixelsSource use(source);
        EXPECT_EQ(ReadScreenPixels().rgb[0], 200);
    }
    EXPECT_EQ(ReadScreenPixels().rgb[0], 48);
    EXPECT_EQ(source.reads, 1);
}

}  // namespace
}  // namespace engine
