// The interface's generated pictures: every icon is a real shape with soft edges, not a blank,
// a solid square or a hard-edged cut-out.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/UiSprites.h"

namespace {

// The three shares are fractions of the whole picture and add up to 1, apart from rounding,
// because each pixel falls into exactly one of them. The flag starts true and a single tinted
// visible pixel turns it off for good.
struct AlphaShares {
    double opaque = 0.0;   // alpha at least 0.98
    double clear = 0.0;    // alpha at most 0.02
    double partial = 0.0;  // in between: the anti-aliased edge
    bool whiteWhereShown = true;
};

// Sorts each pixel by its alpha and adds 1 / count to the matching share, so the limits in the
// tests do not depend on the picture's size.
AlphaShares Measure(const engine::Texture& texture) {
    AlphaShares shares;
    const double count = static_cast<double>(texture.Width()) * texture.Height();
    for (int y = 0; y < texture.Height(); ++y) {
        for (int x = 0; x < texture.Width(); ++x) {
            const engine::Color pixel = texture.GetPixel(x, y);
            if (pixel.a >= 0.98f) {
                shares.opaque += 1.0 / count;
            } else if (pixel.a <= 0.02f) {
                shares.clear += 1.0 / count;
            } else {
                shares.partial += 1.0 / count;
            }
            // The colour of a pixel counts only where it can be seen; what lies under a clear
            // pixel is ignored. The 0.99 limit leaves room for rounding in stored channels.
            if (pixel.a > 0.02f && (pixel.r < 0.99f || pixel.g < 0.99f || pixel.b < 0.99f)) shares.whiteWhereShown = false;
        }
    }
    return shares;
}

TEST(UiSprites, EveryIconIsASoftEdgedShapeWithAMargin) {
    const content::UiSprites& sprites = content::UiSprites::Get();
    const std::vector<std::pair<std::string, const engine::Sprite*>> icons{
        {"heart", &sprites.heart},       {"healing", &sprites.healing},   {"coin", &sprites.coin},
        {"soundOn", &sprites.soundOn},   {"soundOff", &sprites.soundOff}, {"musicOn", &sprites.musicOn},
        {"musicOff", &sprites.musicOff}, {"settings", &sprites.settings}, {"leaderboard", &sprites.leaderboard},
        {"rate", &sprites.rate},         {"share", &sprites.share},       {"upgrade", &sprites.upgrade},
        {"characters", &sprites.characters}, {"back", &sprites.back}};
    for (const auto& [name, sprite] : icons) {
        SCOPED_TRACE(name);
        // Ends the test on a missing picture, because the next line dereferences the pointer.
        ASSERT_NE(sprite->texture, nullptr);
        const engine::Texture& texture = *sprite->texture;
        EXPECT_EQ(texture.Width(), 128);
        EXPECT_EQ(texture.Height(), 128);
        EXPECT_FALSE(sprite->HasBorders()) << "icons stretch whole";
        const AlphaShares shares = Measure(texture);
        // At 128 x 128 there are 16384 pixels, so these limits ask for at least 1967 opaque and
        // 3277 clear pixels, and between 82 and 3276 in the edge.
        EXPECT_GT(shares.opaque, 0.12) << "a visible body";
        EXPECT_GT(shares.clear, 0.2) << "room around the shape";
        EXPECT_GT(shares.partial, 0.005) << "anti-aliased edges";
        EXPECT_LT(shares.partial, 0.2) << "edges about a pixel wide, not a blur";
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {127, 0}, {0, 127}, {127, 127}}) {
            EXPECT_LE(texture.GetPixel(x, y).a, 0.02f) << "the corners are margin";
        }
        // Masks take the image's tint; the coin brings its own colours.
        EXPECT_EQ(shares.whiteWhereShown, name != "coin");
    }
    // Two faces of one switch must tell apart at a glance.
    EXPECT_NE(sprites.soundOn.texture->Pixels(), sprites.soundOff.texture->Pixels());
    EXPECT_NE(sprites.musicOn.texture->Pixels(), sprites.musicOff.texture->Pixels());
}

// Compares two points in one column of the button, near the bottom and near the top, to show that
// the lower edge is drawn in a darker shade.
TEST(UiSprites, TheRaisedButtonIsNineSlicedAndDarkerAtItsLip) {
    const engine::Sprite& button = content::UiSprites::Get().button;
    ASSERT_NE(button.texture, nullptr);
    EXPECT_TRUE(button.HasBorders());
    const engine::Texture& texture = *button.texture;
    // The middle column stays away from the rounded corners at either side.
    const int middle = texture.Width() / 2;
    const engine::Color lip = texture.GetPixel(middle, 4);  // rows run from the bottom
    // Five rows below the topmost one, inside the shape and past its soft edge.
    const engine::Color top = texture.GetPixel(middle, texture.Height() - 6);
    // Both samples must be opaque first, or the comparison of their red channels could be
    // measuring a faded edge instead of the shading.
    EXPECT_GE(lip.a, 0.98f);
    EXPECT_GE(top.a, 0.98f);
    EXPECT_LT(lip.r, top.r - 0.2f);
    EXPECT_LE(texture.GetPixel(0, 0).a, 0.02f) << "rounded corners";
}

}  // namespace
