/*
 * Checks where rectangles end up: from anchors, pivot, position and size to canvas units, and from
 * there to screen pixels and hit tests. Each test builds a small tree of objects and compares the
 * computed rectangle with one worked out by hand. The computed values follow the current tree and
 * screen size, so no frame has to run after a change.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace engine::testing {
namespace {

using RectTransformTest = UiFixture;

// Compares corner and size with a small tolerance, as scaling and turning leave rounding errors.
// The name tells which case of a table failed.
void ExpectRect(const UiRect& actual, const UiRect& expected, const char* name) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << name;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << name;
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3f) << name;
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3f) << name;
}

TEST_F(RectTransformTest, AnchorsPivotAndAnchoredPositionPlaceTheRectangleInItsParent) {
    // A 1000 x 1000 parent whose bottom-left corner is at (40, 460) of the 1080 x 1920 canvas.
    RectTransform& parent = MakeRect("Panel", {{40, 460}, {1000, 1000}});
    // The parent spans (40, 460) to (1040, 1460). In the top-right case the anchor is (1040,
    // 1460), the offset moves the pivot to (1030, 1440), and the pivot at the child's own
    // top-right puts its corner at (830, 1340). Where the anchors span the parent, sizeDelta is
    // added to the span: 1000 - 20 = 980. A span of 1000 - 2000 would be negative, so it becomes 0
    // at the pivot's place, x = 540.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        UiRect expected;
    } cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{440, 910}, {200, 100}}},
        {"top-right corner, pivot at its own top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {{830, 1340}, {200, 100}}},
        {"bottom-left, moved in", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {50, 60}, {{70, 500}, {50, 60}}},
        {"stretched over the parent with a 10 unit margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{50, 470}, {980, 980}}},
        {"stretched across the top, 120 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {{40, 1340}, {1000, 120}}},
        {"a margin larger than the parent reads as empty", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2000, -20}, {{540, 470}, {0, 980}}},
    };
    for (const Case& c : cases) {
        // The children of earlier cases stay in the panel, which is harmless because a child is
        // laid out from its parent and not from its siblings.
        RectTransform& child = RectTransform::CreateUiObject(c.name, &parent.GetTransform());
        child.SetAnchors(c.anchorMin, c.anchorMax);
        child.pivot = c.pivot;
        child.anchoredPosition = c.anchoredPosition;
        child.sizeDelta = c.sizeDelta;
        ExpectRect(child.RectInCanvas(), c.expected, c.name);
    }
}

TEST_F(RectTransformTest, TheScreenRectangleFollowsTheCanvasScaleAndTheHitTestUsesIt) {
    RectTransform& rect = MakeRect("Button", {{100, 200}, {300, 100}});
    // Changed after the rectangle was made, so the scale must be read at the time of the question.
    engine.SetScreenSize(540, 960);  // scale 0.5
    ExpectRect(rect.RectInScreen(), {{50, 100}, {150, 50}}, "half-size screen");
    EXPECT_TRUE(rect.ContainsScreenPoint({60, 110}));
    EXPECT_TRUE(rect.ContainsScreenPoint({200, 150})) << "the far corner counts as inside";
    EXPECT_FALSE(rect.ContainsScreenPoint({210, 110}));
    // In units the button spans (100, 200) to (400, 300), which holds the point. In pixels it ends
    // at y = 150.
    EXPECT_FALSE(rect.ContainsScreenPoint({110, 220})) << "inside in canvas units is outside in pixels";
}

TEST_F(RectTransformTest, ParentsTurnAndScaleTheirChildrenAboutTheirPivots) {
    RectTransform& parent = MakeRect("Spinner", {{440, 860}, {200, 200}});
    parent.pivot = {0.5f, 0.5f};
    // Moving the pivot from the corner to the middle would shift the parent by half its size, so
    // the position moves by (100, 100) to keep it in place.
    parent.anchoredPosition = {540, 960};  // centred on the canvas
    parent.GetTransform().SetLocalScale({2, 2, 1});
    RectTransform& child = MakeRect("Blade", {{150, 90}, {50, 20}}, &parent.GetTransform());
    // Unturned: the child's lower-left corner is 50 right and 10 below the parent's centre, doubled.
    ExpectRect(child.RectInCanvas(), {{640, 940}, {100, 40}}, "scaled by 2");

    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn counter-clockwise
    // A quarter turn takes an offset (x, y) from the pivot to (-y, x). The child's offsets of 100
    // to 200 across and -20 to 20 up become -20 to 20 across and 100 to 200 up, so width and
    // height change places.
    ExpectRect(child.RectInCanvas(), {{520, 1060}, {40, 100}}, "turned a quarter");
    EXPECT_TRUE(child.ContainsScreenPoint({540, 1100}));
    EXPECT_FALSE(child.ContainsScreenPoint({680, 960})) << "where the child was before the turn";
}

TEST_F(RectTransformTest, AnObjectWithoutARectangleInBetweenIsPassedThrough) {
    RectTransform& panel = MakeRect("Panel", {{100, 100}, {400, 400}});
    SceneObject& plain = SceneObject::Create("Group");
    plain.GetTransform().SetParent(&panel.GetTransform(), false);
    RectTransform& child = MakeRect("Child", {{10, 20}, {30, 40}}, &plain.GetTransform());
    // The group has no rectangle, so the child's (10, 20) counts from the panel's corner at (100,
    // 100).
    ExpectRect(child.RectInCanvas(), {{110, 120}, {30, 40}}, "laid out in the panel");

    SceneObject& loose = SceneObject::Create("NoCanvas");
    RectTransform& outside = loose.AddComponent<RectTransform>();
    // Anchors over the full span with no extra size make the rectangle equal to whatever it is
    // laid out in.
    outside.SetAnchors({0, 0}, {1, 1});
    outside.sizeDelta = {0, 0};
    EXPECT_EQ(outside.GetCanvas(), nullptr);
    ExpectRect(outside.RectInScreen(), {{0, 0}, {1080, 1920}}, "without a canvas: the screen in pixels");
}

}  // namespace
}  // namespace engine::testing
