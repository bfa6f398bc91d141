/*
 * Checks how the screen's pixels are read, at once through ReadScreenPixels or later through a
 * ScreenRead handle. Without a source both give the background colour at the engine's screen size;
 * while a ScopedFramePixelsSource lives, its source answers. For a later read the source gets a
 * ScreenReadDelivery to fill in, and taking the result too early makes it finish what is pending.
 * The last test covers the conversion from RGBA to RGB at another size.
 */
#include "engine/platform/ScreenCapture.h"

#include <gtest/gtest.h>

#include <deque>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Gives a black picture with a single marked pixel and counts its calls, so a test can tell both
// whose pixels came back and how often the source was asked.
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
    // 2304 pixels of three bytes. The loop below indexes up to i + 2, so the size has to hold
    // before it runs.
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
    // Still one read: the second ReadScreenPixels, after the scope, did not reach the source.
    EXPECT_EQ(source.reads, 1);
}

// Delivers its reads when told (as a GPU read-back does a frame or two later), or all at once
// when FinishFrameReads asks; each read gets the frame number it was started in.
class LaterSource final : public FramePixelsSource {
public:
    RgbImage ReadFramePixels(int width, int height) override {
        return RgbImage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, frame)};
    }
    // The current frame number is stored beside the delivery, so a later change of frame does not
    // alter what this read will show.
    void StartFrameRead(ScreenReadDelivery delivery) override { pending.emplace_back(std::move(delivery), frame); }
    void FinishFrameReads() override {
        ++finishes;
        // Asks for as many as are waiting, which empties the queue.
        DeliverOldest(pending.size());
    }
    void DeliverOldest(std::size_t count) {
        // Stops at an empty queue, so a count larger than the number of waiting reads does no
        // harm.
        for (; count > 0 && !pending.empty(); --count) {
            auto& [delivery, startedIn] = pending.front();
            delivery.Deliver(RgbImage{delivery.WidthPixels(), delivery.HeightPixels(),
                                      std::vector<std::uint8_t>(static_cast<std::size_t>(delivery.WidthPixels()) * delivery.HeightPixels() * 3, startedIn)});
            // Removed only after delivering, because the names bound above refer into this front
            // element.
            pending.pop_front();
        }
    }
    std::uint8_t frame = 1;
    int finishes = 0;
    std::deque<std::pair<ScreenReadDelivery, std::uint8_t>> pending;
};

TEST(ScreenCapture, AScreenReadOfTheHeadlessScreenIsReadyAtOnceAndGivesItsPixelsOnce) {
    Engine engine;
    engine.SetScreenSize(8, 6);
    ScreenRead read = StartScreenRead();
    ASSERT_TRUE(read.IsReady());
    const RgbImage frame = read.Take();
    EXPECT_TRUE(frame.rgb == ReadScreenPixels().rgb);
    // Taking hands the pixels over, so a second Take has none left to give.
    EXPECT_TRUE(read.Take().rgb.empty());
    // A default-made handle belongs to no read: neither started nor ready.
    EXPECT_FALSE(ScreenRead().IsStarted());
    EXPECT_FALSE(ScreenRead().IsReady());
}

TEST(ScreenCapture, AReadDeliveredLaterIsReadyOnlyThenAndTakingItEarlyFinishesTheReadsStartedBefore) {
    Engine engine;
    engine.SetScreenSize(4, 3);
    LaterSource source;
    ScopedFramePixelsSource use(source);
    ScreenRead first = StartScreenRead();
    source.frame = 2;
    ScreenRead second = StartScreenRead();
    const ScreenRead sharing = first;  // copies share the read
    EXPECT_FALSE(first.IsReady());
    // Only the first read arrives. Its copy sees that too, while the second read, started a frame
    // later, goes on waiting.
    source.DeliverOldest(1);
    EXPECT_TRUE(sharing.IsReady());
    EXPECT_FALSE(second.IsReady());
    EXPECT_EQ(source.finishes, 0);
    // All 36 bytes are 1, the frame this read was started in, although the source is at frame 2 by
    // now.
    EXPECT_EQ(first.Take().rgb, std::vector<std::uint8_t>(4 * 3 * 3, 1));
    EXPECT_EQ(source.finishes, 0) << "a read that has arrived asks the source nothing";
    // This read has not arrived, so Take makes the source finish its pending reads, once, and then
    // returns the pixels of frame 2.
    const RgbImage taken = second.Take();
    EXPECT_EQ(source.finishes, 1);
    EXPECT_EQ(taken.width, 4);
    EXPECT_EQ(taken.height, 3);
    EXPECT_EQ(taken.rgb, std::vector<std::uint8_t>(4 * 3 * 3, 2));
}

TEST(ScreenCapture, RgbaPixelsBecomeRgbCutOrPaddedWithBlackAtTheTopAndTheRight) {
    // A 3 x 2 source: pixel (x, y) is (10 * y + x, 100 + x, 200 + y), alpha 255.
    std::vector<std::uint8_t> rgba;
    // Each pixel's red tells its column and row, so a slip by a pixel or a row changes the bytes:
    // the last one, (2, 1), is 12, 102, 201.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) rgba.insert(rgba.end(), {std::uint8_t(10 * y + x), std::uint8_t(100 + x), std::uint8_t(200 + y), 255});
    }
    struct Case {
        int width, height;
        std::vector<std::uint8_t> rgb;
    };
    // Rows count from the bottom, so 2 x 1 keeps the left two pixels of the bottom row. 4 x 3 adds
    // a black pixel at the end of both source rows and a black row on top. 0 x 5 keeps its size
    // but has no bytes.
    for (const Case& c : {Case{3, 2, {0, 100, 200, 1, 101, 200, 2, 102, 200, 10, 100, 201, 11, 101, 201, 12, 102, 201}},
                          Case{2, 1, {0, 100, 200, 1, 101, 200}},
                          Case{4, 3, {0, 100, 200, 1, 101, 200, 2, 102, 200, 0, 0, 0, 10, 100, 201, 11, 101, 201, 12, 102, 201, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{0, 5, {}}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const RgbImage image = RgbImageFromRgba(rgba.data(), 3, 2, c.width, c.height);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.rgb, c.rgb);
    }
}

}  // namespace
}  // namespace engine
