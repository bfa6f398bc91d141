// Reading the finished frame back through a pixel buffer (StartScreenRead on the GL renderer):
// the frame that starts the read does not wait for it, the pixels are that frame's and arrive
// within two frames, a read taken early waits for its pixels, and reads arrive in the order
// they started.

#include <optional>
#include <vector>

#include "engine/platform/ScreenCapture.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace engine::testing {
namespace {

// Added after the renderer: in a chosen frame, once it is drawn, starts a read and reads the
// same frame at once, the way ReadScreenPixels always has.
class ReadStarter : public EngineSubsystem {
public:
    void Render() override {
        if (!startNow) return;
        startNow = false;
        reads.push_back(StartScreenRead());
        direct.push_back(ReadScreenPixels());
    }
    bool startNow = false;
    std::vector<ScreenRead> reads;
    std::vector<RgbImage> direct;  // what each read must give
};

class FrameReadback : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        starter = &engine.AddSubsystem(std::make_unique<ReadStarter>());
        AddCamera();
        material = std::make_shared<Material>("Box", Color{1.0f, 0.0f, 0.0f, 1.0f});
        AddBox({0.0f, 1.0f, 0.0f}, BoxMesh(2.0f), material);
        RunFrames(3);
    }
    // Starts a read at the end of the next frame, drawn with the box in `color`.
    ScreenRead StartReadOfAFrameIn(const Color& color) {  // a copy shares the read
        material->SetColor(color);
        starter->startNow = true;
        RunFrames(1);
        return starter->reads.back();
    }
    static std::array<int, 3> Centre(const RgbImage& image) {
        const std::size_t i = (static_cast<std::size_t>(image.height / 2) * static_cast<std::size_t>(image.width) +
                               static_cast<std::size_t>(image.width / 2)) * 3;
        return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
    }

    ReadStarter* starter = nullptr;
    std::shared_ptr<Material> material;
};

TEST_F(FrameReadback, TheReadArrivesWithinTwoFramesWithThePixelsOfTheFrameThatStartedIt) {
    ScreenRead read = StartReadOfAFrameIn(Color{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(read.IsReady()) << "the starting frame must not wait for its pixels";
    material->SetColor(Color{0.0f, 0.0f, 1.0f, 1.0f});  // the frames after it look otherwise
    int frames = 0;
    while (!read.IsReady() && frames < 2) {
        RunFrames(1);
        ++frames;
    }
    ASSERT_TRUE(read.IsReady());
    const RgbImage image = read.Take();
    EXPECT_EQ(image.width, engine.ScreenWidth());
    EXPECT_EQ(image.height, engine.ScreenHeight());
    EXPECT_TRUE(image.rgb == starter->direct.back().rgb) << "the same pixels as a read in the frame itself";
    EXPECT_GT(Centre(image)[0], 150);
    EXPECT_LT(Centre(image)[2], 60);
    EXPECT_TRUE(Dominates(grabber->Centre(), 2)) << "the frame now on screen is the blue one";
    EXPECT_TRUE(read.Take().rgb.empty()) << "the pixels were moved out";
}

TEST_F(FrameReadback, AReadTakenBeforeItArrivesWaitsForItAndReadsArriveInTheOrderTheyStarted) {
    ScreenRead first = StartReadOfAFrameIn(Color{1.0f, 0.0f, 0.0f, 1.0f});
    ScreenRead second = StartReadOfAFrameIn(Color{0.0f, 1.0f, 0.0f, 1.0f});
    ASSERT_FALSE(second.IsReady());
    const RgbImage green = second.Take();
    EXPECT_TRUE(first.IsReady()) << "an earlier read arrives no later than one after it";
    const RgbImage red = first.Take();
    EXPECT_TRUE(red.rgb == starter->direct[0].rgb);
    EXPECT_TRUE(green.rgb == starter->direct[1].rgb);
    EXPECT_GT(Centre(red)[0], 150);
    EXPECT_GT(Centre(green)[1], 150);
    EXPECT_LT(Centre(green)[0], 60);
}

}  // namespace
}  // namespace engine::testing
