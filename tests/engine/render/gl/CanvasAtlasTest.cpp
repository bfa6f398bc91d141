// The canvas atlas: labels, icons and flat panels of a screen in one draw call; a picture looks
// the same from the atlas as from its own texture, also at its edges and after its pixels
// change; large pictures and tiling uvs draw on their own; the textures are only as tall as the
// pictures need, pictures of a screen no longer shown give up their room first, and growing or
// starting over in the middle of a frame changes nothing drawn; a full atlas starts over.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/gl/GlCanvasAtlas.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace engine::testing {
namespace {

struct Painter : Canvas2DPainter {
    explicit Painter(std::function<void(Canvas2D&)> paintWith) : paint(std::move(paintWith)) { Canvas2DPainters::Add(*this); }
    ~Painter() override { Canvas2DPainters::Remove(*this); }
    int PaintOrder() const override { return 0; }
    void Paint(Canvas2D& canvas) override { paint(canvas); }
    std::function<void(Canvas2D&)> paint;
};

// Left half red, right half blue: its edges show whether the atlas keeps it whole.
std::shared_ptr<Texture> SplitPicture(int width, int height, const Color& left = {1, 0, 0, 1}, const Color& right = {0, 0, 1, 1}) {
    auto texture = std::make_shared<Texture>("Split", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture->SetPixel(x, y, x < width / 2 ? left : right);
    }
    return texture;
}

using CanvasAtlasTest = GlTest;

TEST_F(CanvasAtlasTest, AScreenOfLabelsIconsAndPanelsIsOneDrawCall) {
    std::vector<std::shared_ptr<Texture>> icons;
    for (int i = 0; i < 12; ++i) icons.push_back(SplitPicture(32 + i, 32));
    Painter painter([&](Canvas2D& canvas) {
        for (int i = 0; i < 12; ++i) {
            const float y = 40.0f + static_cast<float>(i) * 70.0f;
            canvas.DrawQuad({10, y, 200, 60}, Color{0.2f, 0.2f, 0.2f, 0.8f});
            canvas.DrawImage({20, y + 10, 40, 40}, icons[static_cast<std::size_t>(i)], Color{1, 1, 1, 1}, {0, 0, 1, 1});
            canvas.DrawText("Label " + std::to_string(i), {70, y, 140, 60}, TextStyle{});
        }
    });
    RunFrames(2);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
}

TEST_F(CanvasAtlasTest, APictureFromTheAtlasLooksAsFromItsOwnTextureAtItsEdgesAndAfterItChanges) {
    // 600 pixels wide: too large for the atlas, so it is drawn from its own texture.
    const auto alone = SplitPicture(gl::GlCanvasAtlas::kLargestSidePixels + 88, 8);
    const auto packed = SplitPicture(64, 8);
    Painter painter([&](Canvas2D& canvas) {
        canvas.DrawImage({0, 100, 270, 40}, alone, Color{1, 1, 1, 1}, {0, 0, 1, 1});
        canvas.DrawImage({270, 100, 270, 40}, packed, Color{1, 1, 1, 1}, {0, 0, 1, 1});
        // Tiling uvs reach past the picture: clamped, as a texture of its own.
        canvas.DrawImage({0, 300, 270, 40}, packed, Color{1, 1, 1, 1}, {-1, 0, 3, 1});
    });
    RunFrames(2);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 3) << "the atlas, the large picture, the tiled one";
    // Its outermost pixels are its own colours: nothing of its neighbours in the atlas bleeds in.
    for (const int y : {100, 120, 139}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(grabber->At(270, y), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(grabber->At(539, y), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(grabber->At(0, y), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(grabber->At(269, y), (Rgba{0, 0, 255, 255}));
    }
    EXPECT_EQ(grabber->At(5, 320), (Rgba{255, 0, 0, 255})) << "left of the tiled picture: its clamped left edge";
    EXPECT_EQ(grabber->At(265, 320), (Rgba{0, 0, 255, 255})) << "and its clamped right edge";

    // New pixels of the same size: every frame after shows them, whichever copy it draws with.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) packed->SetPixel(x, y, Color{0, 1, 0, 1});
    }
    for (int frame = 0; frame < 3; ++frame) {
        RunFrames(1);
        EXPECT_EQ(grabber->At(400, 120), (Rgba{0, 255, 0, 255})) << "frame " << frame;
    }
}

TEST_F(CanvasAtlasTest, TheTexturesAreAsTallAsThePicturesReachAndKeepEveryPictureWhereItWasWhenTheyGrow) {
    int flushes = 0;
    const gl::GlCanvasAtlas* self = nullptr;
    GLuint current = 0;
    gl::GlCanvasAtlas atlas([&] {
        ++flushes;
        EXPECT_EQ(self->Name(), current) << "the flush comes while the old textures are still the atlas's";
    });
    self = &atlas;
    atlas.BeginFrame();
    // A row of glyph-sized pictures stays in the first height.
    std::vector<std::shared_ptr<Texture>> glyphs;
    for (int i = 0; i < 50; ++i) glyphs.push_back(SplitPicture(10 + i % 8, 20));
    std::vector<Rect2D> glyphAreas;
    for (const auto& glyph : glyphs) {
        const std::optional<Rect2D> area = atlas.Place(glyph);
        ASSERT_TRUE(area.has_value());
        glyphAreas.push_back(*area);
    }
    EXPECT_EQ(atlas.HeightPixels(), gl::GlCanvasAtlas::kFirstHeightPixels);
    EXPECT_EQ(flushes, 0);
    const GLuint before = atlas.Name();
    current = before;

    // Pictures reaching above it double the height, once for each time they pass its top.
    struct Case {
        int pictures;  // 400 x 200, two to a row of 1024
        int heightPixels;
        int flushes;
    };
    std::vector<std::shared_ptr<Texture>> large;
    for (const Case& step : {Case{2, 256, 0}, Case{2, 512, 1}, Case{3, 1024, 2}}) {
        for (int i = 0; i < step.pictures; ++i) {
            large.push_back(SplitPicture(400, 200));
            ASSERT_TRUE(atlas.Place(large.back()).has_value()) << large.size();
        }
        EXPECT_EQ(atlas.HeightPixels(), step.heightPixels) << large.size() << " large pictures";
        EXPECT_EQ(flushes, step.flushes) << "the owner draws what it holds before each growth";
        current = atlas.Name();
    }
    EXPECT_NE(atlas.Name(), before) << "new textures, so quads collected before draw with the old";
    // The glyphs kept their texels: the same pixel rows, in uvs of the new height.
    const auto height = static_cast<float>(atlas.HeightPixels());
    const auto first = static_cast<float>(gl::GlCanvasAtlas::kFirstHeightPixels);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const std::optional<Rect2D> area = atlas.Place(glyphs[i]);
        ASSERT_TRUE(area.has_value());
        EXPECT_FLOAT_EQ(area->x, glyphAreas[i].x) << i;
        EXPECT_FLOAT_EQ(area->y * height, glyphAreas[i].y * first) << i;
        EXPECT_FLOAT_EQ(area->height * height, glyphAreas[i].height * first) << i;
    }
    EXPECT_EQ(atlas.PictureCount(), glyphs.size() + large.size());
}

TEST_F(CanvasAtlasTest, PicturesDrawnBeforeAndAfterTheAtlasGrowsInOneFrameLookAsTheirOwn) {
    const auto small = SplitPicture(64, 8);
    std::vector<std::shared_ptr<Texture>> large;
    const Color colours[] = {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    for (const Color& colour : colours) large.push_back(SplitPicture(400, 200, colour, colour));
    Painter painter([&](Canvas2D& canvas) {
        canvas.DrawImage({0, 20, 128, 16}, small, Color{1, 1, 1, 1}, {0, 0, 1, 1});
        // Five 400 x 200 pictures reach past 256 and 512 rows: the atlas grows twice.
        for (std::size_t i = 0; i < large.size(); ++i) {
            canvas.DrawImage({0, 100 + static_cast<float>(i) * 100, 200, 80}, large[i], Color{1, 1, 1, 1}, {0, 0, 1, 1});
        }
        canvas.DrawImage({300, 20, 128, 16}, small, Color{1, 1, 1, 1}, {0, 0, 1, 1});
    });
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        RunFrames(1);
        for (const int x : {0, 300}) {
            EXPECT_EQ(grabber->At(x + 2, 28), (Rgba{255, 0, 0, 255})) << x;
            EXPECT_EQ(grabber->At(x + 125, 28), (Rgba{0, 0, 255, 255})) << x;
        }
        for (std::size_t i = 0; i < large.size(); ++i) {
            const Color& c = colours[i];
            const Rgba expected{static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255), 255};
            for (const int x : {1, 100, 198}) EXPECT_EQ(grabber->At(x, 101 + static_cast<int>(i) * 100), expected) << i << " at " << x;
        }
    }
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1) << "once grown, the screen is one call again";
}

TEST_F(CanvasAtlasTest, PicturesNotDrawnLatelyGiveUpTheirRoomBeforeTheTexturesGrow) {
    int flushes = 0;
    gl::GlCanvasAtlas atlas([&] { ++flushes; });
    const auto placeAll = [&](const std::vector<std::shared_ptr<Texture>>& pictures) {
        for (const auto& picture : pictures) ASSERT_TRUE(atlas.Place(picture).has_value());
    };
    // The screen before: two 400 x 200 pictures, side by side in the first height.
    std::vector<std::shared_ptr<Texture>> before{SplitPicture(400, 200), SplitPicture(400, 200)};
    atlas.BeginFrame();
    placeAll(before);
    atlas.BeginFrame();
    atlas.BeginFrame();
    // The screen after: its first two take the room the old ones held; its third, with the
    // other two drawn in this frame, has the textures grow.
    std::vector<std::shared_ptr<Texture>> after{SplitPicture(400, 200), SplitPicture(400, 200)};
    placeAll(after);
    EXPECT_EQ(atlas.StartsOver(), 1);
    EXPECT_EQ(atlas.HeightPixels(), gl::GlCanvasAtlas::kFirstHeightPixels);
    EXPECT_EQ(flushes, 1) << "what was collected is drawn before its texels are reused";
    after.push_back(SplitPicture(400, 200));
    placeAll({after.back()});
    EXPECT_EQ(atlas.StartsOver(), 1) << "every picture is in use: no start over";
    EXPECT_EQ(atlas.HeightPixels(), 2 * gl::GlCanvasAtlas::kFirstHeightPixels);
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(atlas.PictureCount(), after.size());
}

TEST_F(CanvasAtlasTest, AScreenThatReplacesAnotherLooksAsItsPicturesWhileTheAtlasStartsOverUnderIt) {
    const auto small = SplitPicture(64, 8);
    const Color colours[] = {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    std::vector<std::shared_ptr<Texture>> pictures;
    for (const Color& colour : colours) pictures.push_back(SplitPicture(400, 200, colour, colour));
    std::size_t first = 0;  // the screen shows pictures [first, first + count)
    std::size_t count = 2;
    Painter painter([&](Canvas2D& canvas) {
        canvas.DrawImage({0, 20, 128, 16}, small, Color{1, 1, 1, 1}, {0, 0, 1, 1});
        for (std::size_t i = first; i < first + count; ++i) {
            canvas.DrawImage({0, 100 + static_cast<float>(i) * 100, 200, 80}, pictures[i], Color{1, 1, 1, 1}, {0, 0, 1, 1});
        }
        canvas.DrawImage({300, 20, 128, 16}, small, Color{1, 1, 1, 1}, {0, 0, 1, 1});
    });
    const auto expectScreen = [&] {
        for (const int x : {0, 300}) {
            EXPECT_EQ(grabber->At(x + 2, 28), (Rgba{255, 0, 0, 255})) << x;
            EXPECT_EQ(grabber->At(x + 125, 28), (Rgba{0, 0, 255, 255})) << x;
        }
        for (std::size_t i = first; i < first + count; ++i) {
            const Color& c = colours[i];
            const Rgba expected{static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255), 255};
            for (const int x : {1, 100, 198}) EXPECT_EQ(grabber->At(x, 101 + static_cast<int>(i) * 100), expected) << i << " at " << x;
        }
    };
    RunFrames(3);
    expectScreen();
    first = 2;
    count = 3;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        RunFrames(1);
        expectScreen();
    }
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
}

TEST_F(CanvasAtlasTest, AFullAtlasDrawsTheRestAloneThenStartsOverWithWhatIsStillShown) {
    // 500 x 500 pictures go two side by side, two rows high: four fill the atlas to its top.
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 6; ++i) pictures.push_back(SplitPicture(500, 500, Color{1, 0, 0, 1}, Color{0, 1, 0, 1}));
    std::size_t shown = pictures.size();
    Painter painter([&](Canvas2D& canvas) {
        for (std::size_t i = 0; i < shown; ++i) {
            canvas.DrawImage({static_cast<float>(i) * 90.0f, 0, 90, 90}, pictures[i], Color{1, 1, 1, 1}, {0, 0, 1, 1});
        }
    });
    RunFrames(1);
    const int firstFrameCalls = renderer->LastFrameStats().drawCalls;
    EXPECT_GT(firstFrameCalls, 1) << "what did not fit drew on its own";
    for (std::size_t i = 0; i < shown; ++i) EXPECT_EQ(grabber->At(static_cast<int>(i) * 90 + 10, 45), (Rgba{255, 0, 0, 255})) << i;
    shown = 2;
    RunFrames(2);  // started over with only what is shown
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(grabber->At(100, 45), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(grabber->At(170, 45), (Rgba{0, 255, 0, 255}));
}

}  // namespace
}  // namespace engine::testing
