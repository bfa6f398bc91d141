/*
 * Checks how an Image turns into a quad of the draw list: the part a fill leaves, the borders of a
 * sliced sprite, and the colour after a button's tint. The tests set fields on the widget, rebuild
 * a draw list and compare the one quad that comes out, in screen pixels and texture coordinates.
 * No frame is needed between a change to a widget and the rebuild, since the list reads the
 * widgets as they are. Pointer input does need a frame before it shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "UiFixture.h"
#include "engine/ui/UiDrawList.h"

namespace engine::testing {
namespace {

using ImageTest = UiFixture;

// Fails the test unless the scene draws exactly one quad. ASSERT cannot be used in a function that
// returns a value, so after the failed check a default quad is returned, before the index or
// std::get could go wrong.
UiQuad OnlyQuad() {
    UiDrawList list;
    list.Rebuild();
    EXPECT_EQ(list.Items().size(), 1u);
    if (list.Items().size() != 1u || !std::holds_alternative<UiQuad>(list.Items()[0])) return {};
    return std::get<UiQuad>(list.Items()[0]);
}

TEST_F(ImageTest, AFilledImageShowsItsFillAmountFromItsOrigin) {
    Image& image = MakeImage("Bar", {{100, 100}, {400, 200}});
    image.type = ImageType::Filled;
    // Rectangles are a minimum corner and a size, with y pointing up. A vertical fill of 0.75 from
    // the top of a 200 high image is 150 high and starts 50 above its bottom, at y = 150. The
    // texture is cut alike, from 0.25 with a height of 0.75, so the picture is uncovered and not
    // squeezed.
    struct Case {
        const char* name;
        FillMethod method;
        FillOrigin origin;
        float amount;
        UiRect expectedRect, expectedUv;
    } cases[] = {
        {"health bar at half, from the left", FillMethod::Horizontal, FillOrigin::Left, 0.5f,
         {{100, 100}, {200, 200}}, {{0, 0}, {0.5f, 1}}},
        {"from the right", FillMethod::Horizontal, FillOrigin::Right, 0.25f, {{400, 100}, {100, 200}}, {{0.75f, 0}, {0.25f, 1}}},
        {"a cover held at its top edge", FillMethod::Vertical, FillOrigin::Top, 0.75f, {{100, 150}, {400, 150}}, {{0, 0.25f}, {1, 0.75f}}},
        {"from the bottom", FillMethod::Vertical, FillOrigin::Bottom, 0.1f, {{100, 100}, {400, 20}}, {{0, 0}, {1, 0.1f}}},
        {"full", FillMethod::Vertical, FillOrigin::Top, 1.0f, {{100, 100}, {400, 200}}, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.amount);
        const UiQuad quad = OnlyQuad();
        EXPECT_NEAR(quad.rectPixels.min.x, c.expectedRect.min.x, 1e-3f) << c.name;
        EXPECT_NEAR(quad.rectPixels.min.y, c.expectedRect.min.y, 1e-3f) << c.name;
        EXPECT_NEAR(quad.rectPixels.size.x, c.expectedRect.size.x, 1e-3f) << c.name;
        EXPECT_NEAR(quad.rectPixels.size.y, c.expectedRect.size.y, 1e-3f) << c.name;
        EXPECT_NEAR(quad.uv.min.x, c.expectedUv.min.x, 1e-5f) << c.name;
        EXPECT_NEAR(quad.uv.min.y, c.expectedUv.min.y, 1e-5f) << c.name;
        EXPECT_NEAR(quad.uv.size.x, c.expectedUv.size.x, 1e-5f) << c.name;
        EXPECT_NEAR(quad.uv.size.y, c.expectedUv.size.y, 1e-5f) << c.name;
    }

    image.SetFillAmount(0.0f);
    // OnlyQuad() would report a failure here, because it insists on an item.
    UiDrawList list;
    list.Rebuild();
    EXPECT_TRUE(list.Items().empty()) << "an empty fill draws nothing";
    image.type = ImageType::Simple;
    // If the amount still counted, the width would be 0.3 * 400 = 120.
    image.SetFillAmount(0.3f);
    EXPECT_EQ(OnlyQuad().rectPixels.size.x, 400.0f) << "only a Filled image is cut";
}

TEST_F(ImageTest, FillAmountsOutsideZeroToOneAreClamped) {
    Image& image = MakeImage("Bar", {{0, 0}, {10, 10}});
    // NaN compares false with both ends of the range, so a clamp made of comparisons alone can let
    // it through. Here it has to come out as 0.
    for (auto [set, expected] : {std::pair{-0.5f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}, {0.62f, 0.62f}}) {
        image.SetFillAmount(set);
        EXPECT_EQ(image.FillAmount(), expected) << set;
    }
}

TEST_F(ImageTest, ASlicedImageKeepsItsBordersAndShrinksThemOnASmallRectangle) {
    engine.SetScreenSize(540, 960);  // two canvas units per pixel
    Image& image = MakeImage("Panel", {{0, 0}, {400, 60}});
    image.sprite = {std::make_shared<Texture>("Panel", 64, 32), {16, 8, 16, 24}};
    image.type = ImageType::Sliced;
    const UiQuad quad = OnlyQuad();
    // At half scale the borders of 16, 8, 16 and 24 units halve. In the texture they are divided
    // by its size: 16 / 64 across, and 8 / 32 and 24 / 32 up.
    EXPECT_EQ(quad.borderPixels, Vector4(8, 4, 8, 12)) << "border texture pixels are canvas units";
    EXPECT_EQ(quad.borderUv, Vector4(0.25f, 0.25f, 0.25f, 0.75f));

    image.GetComponent<RectTransform>()->sizeDelta = {16, 60};  // narrower than both side borders
    const UiQuad narrow = OnlyQuad();
    // The image is now 16 units or 8 pixels wide, while its side borders want 8 pixels each. Both
    // shrink to 4, so they meet without overlapping.
    EXPECT_FLOAT_EQ(narrow.borderPixels.x + narrow.borderPixels.z, narrow.rectPixels.size.x);
    EXPECT_FLOAT_EQ(narrow.borderPixels.x, narrow.borderPixels.z) << "in proportion";
}

TEST_F(ImageTest, ADisabledButtonLooksDisabledAndAPressedOnePressed) {
    // The button counts into this local, so it has to outlive every press below.
    int clicks = 0;
    Button& button = MakeButton("Upgrade", {{100, 100}, {200, 100}}, clicks);
    Image& image = *button.GetComponent<Image>();
    image.color = {0, 0, 1, 1};
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    button.pressedColor = {0.8f, 0.8f, 0.8f, 1};

    EXPECT_EQ(OnlyQuad().color, (Color{0, 0, 1, 1})) << "normal: the image's own colour";
    button.interactable = false;
    // The tint multiplies channel by channel, alpha included: blue 1 * 0.5 and alpha 1 * 0.5,
    // while red and green stay 0.
    EXPECT_EQ(OnlyQuad().color, (Color{0, 0, 0.5f, 0.5f})) << "disabled: times the disabled tint";
    button.interactable = true;
    // The press lies inside the button, which covers (100, 100) to (300, 200). It takes effect in
    // the frame that follows.
    driver.HoldPointer({150, 150});
    driver.RunFrames(1);
    EXPECT_EQ(OnlyQuad().color, (Color{0, 0, 0.8f, 1})) << "held down";
    driver.ReleasePointer();
    driver.RunFrames(1);
    EXPECT_EQ(OnlyQuad().color, (Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace engine::testing
