/*
 * Checks how a canvas derives its scale from the screen size and converts between pixels and its
 * own units. Tests set a screen size and a matching rule, then read the scale or size straight
 * back without running a frame, so these must follow the current settings at once. The expected
 * numbers rest on a reference area of 1080 x 1920.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

namespace engine::testing {
namespace {

using CanvasTest = UiFixture;

TEST_F(CanvasTest, TheReferenceResolutionScalesToEveryScreenByTheMatchRule) {
    // The scale is (width / 1080)^(1 - match) * (height / 1920)^match. For 1920 x 1080 at 0.5 the
    // ratios 1.778 and 0.5625 multiply to 1, so the blend is 1, where a plain average would give
    // about 1.17.
    struct Case {
        const char* name;
        int width, height;
        float match;
        float expectedScale;
    } cases[] = {
        {"the reference screen itself", 1080, 1920, 0.5f, 1.0f},
        {"the same aspect at twice the pixels", 2160, 3840, 0.5f, 2.0f},
        {"a small portrait phone", 720, 1280, 0.0f, 720.0f / 1080.0f},
        {"landscape, width matched", 1920, 1080, 0.0f, 1920.0f / 1080.0f},
        {"landscape, height matched", 1920, 1080, 1.0f, 1080.0f / 1920.0f},
        {"landscape, blended in log space", 1920, 1080, 0.5f, 1.0f},
        {"a tall phone, blended", 1080, 2340, 0.5f, std::sqrt(2340.0f / 1920.0f)},
        {"a match beyond 1 reads as 1", 1920, 1080, 7.0f, 1080.0f / 1920.0f},
    };
    for (const Case& c : cases) {
        engine.SetScreenSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expectedScale, 1e-5f) << c.name;
        const Vector2 size = canvas->SizeInCanvasUnits();
        EXPECT_NEAR(size.x * canvas->ScaleFactor(), static_cast<float>(c.width), 1e-2f) << c.name << ": covers the width";
        EXPECT_NEAR(size.y * canvas->ScaleFactor(), static_cast<float>(c.height), 1e-2f) << c.name << ": covers the height";
    }
}

TEST_F(CanvasTest, ExpandKeepsTheWholeReferenceAreaOnEveryScreen) {
    // Expand takes the smaller of the two ratios. On 1280 x 720 that is 720 / 1920 = 0.375, so the
    // canvas is about 3413 x 1920 units: the height fits and the width has room to spare.
    canvas->screenMatch = CanvasScreenMatch::Expand;
    const struct {
        int width, height;
    } screens[] = {{540, 960}, {1280, 720}, {1080, 2340}, {1536, 2048}, {3, 5000}};
    for (const auto& screen : screens) {
        engine.SetScreenSize(screen.width, screen.height);
        const Vector2 size = canvas->SizeInCanvasUnits();
        EXPECT_GE(size.x, 1080.0f - 1e-2f) << screen.width << " x " << screen.height;
        EXPECT_GE(size.y, 1920.0f - 1e-2f) << screen.width << " x " << screen.height;
        EXPECT_TRUE(std::abs(size.x - 1080.0f) < 1e-2f || std::abs(size.y - 1920.0f) < 1e-2f) << "one side fits exactly";
    }
}

TEST_F(CanvasTest, ScreenPixelsAndCanvasUnitsConvertBothWays) {
    engine.SetScreenSize(540, 960);  // half the reference: one unit is half a pixel
    EXPECT_EQ(canvas->ScreenToCanvas({270, 480}), Vector2(540, 960));
    EXPECT_EQ(canvas->CanvasToScreen({1080, 1920}), Vector2(540, 960));
    const Vector2 point{123.5f, 77.25f};
    EXPECT_NEAR(canvas->ScreenToCanvas(canvas->CanvasToScreen(point)).x, point.x, 1e-4f);
    EXPECT_NEAR(canvas->ScreenToCanvas(canvas->CanvasToScreen(point)).y, point.y, 1e-4f);
}

TEST_F(CanvasTest, ABrokenReferenceResolutionStillGivesAFiniteScale) {
    // Zero would divide by zero, a negative side gives a negative ratio, and NaN would spread
    // through the arithmetic. Callers divide by the scale, so it must be above zero as well as
    // finite.
    for (Vector2 reference : {Vector2(0, 0), Vector2(-5, 1920), Vector2(NAN, NAN)}) {
        canvas->referenceResolution = reference;
        const float scale = canvas->ScaleFactor();
        EXPECT_TRUE(std::isfinite(scale) && scale > 0.0f) << reference.x << " x " << reference.y;
    }
}

}  // namespace
}  // namespace engine::testing
