// A list in a masked viewport: what the mask cuts off is neither drawn nor pressed, and the
// content scrolls under a drag, a flick and the wheel, within its ends.

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiDrawList.h"

namespace engine::testing {
namespace {

// A 400 x 400 viewport at (100, 500) holding ten 100-unit rows, top down, in its content (which
// rests at the viewport's origin).
class ScrollRectTest : public UiFixture {
protected:
    // Row i has its bottom at 300 - 100 * i in the content, so rows 0 to 3 fill the viewport and
    // row 9 ends at -600. The content itself is only as tall as the viewport: the rows hang out
    // below it, and the scroll range has to come from them.
    ScrollRectTest() {
        Image& viewportImage = MakeImage("Viewport", {{100, 500}, {400, 400}});
        // A fully transparent image still gives a quad in the draw list, which is why the row
        // count below skips quads with alpha 0.
        viewportImage.color = {0, 0, 0, 0};
        viewport = &viewportImage.Owner();
        viewport->AddComponent<RectMask>();
        contentRect = &MakeRect("Content", {{0, 0}, {400, 400}}, &viewport->GetTransform());
        for (int i = 0; i < 10; ++i) {
            rows.push_back(&MakeButton("Row", {{0, 300.0f - 100.0f * i}, {400, 100}}, clicks[i], &contentRect->GetTransform()));
        }
        scroll = &viewport->AddComponent<ScrollRect>();
        scroll->content = contentRect;
        driver.RunFrames(1);
    }

    // Points in these tests are in canvas units, while the pointer works in screen pixels.
    Vector2 Screen(Vector2 canvasPoint) const { return canvasPoint * canvas->ScaleFactor(); }

    // Presses at the start for one frame, then moves in equal steps, one a frame, ending exactly
    // on the target. Fewer steps over the same way make a faster pointer and so a stronger flick.
    // With release false the pointer stays down, so the offset can be read before any glide, and
    // the caller has to release it.
    void Drag(Vector2 fromUnits, Vector2 toUnits, int steps, bool release = true) {
        driver.HoldPointer(Screen(fromUnits));
        driver.RunFrames(1);
        for (int step = 1; step <= steps; ++step) {
            driver.HoldPointer(Screen(fromUnits + (toUnits - fromUnits) * (static_cast<float>(step) / steps)));
            driver.RunFrames(1);
        }
        if (!release) return;
        driver.ReleasePointer();
        driver.RunFrames(1);
    }

    SceneObject* viewport = nullptr;
    RectTransform* contentRect = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Button*> rows;
    // A fixed array, so the counters handed to the buttons stay where they are.
    int clicks[10]{};
};

TEST_F(ScrollRectTest, RowsPastTheViewportAreNeitherDrawnNorPressedAndCutRowsCarryTheCut) {
    // Row 3 now spans -50 to 50 in the viewport. Row 4 ends exactly at the bottom edge and shares
    // no area with it, so it is left out.
    rows[3]->GetComponent<RectTransform>()->anchoredPosition.y = -50;  // half out at the bottom
    UiDrawList list;
    list.Rebuild();
    int rowQuads = 0;
    for (const UiDrawItem& item : list.Items()) {
        const auto* quad = std::get_if<UiQuad>(&item);
        if (quad == nullptr || quad->color.a == 0.0f) continue;
        ++rowQuads;
        ASSERT_TRUE(quad->clipPixels.has_value());
        // Whole rows carry the cut too, and it is the viewport's rectangle, not the visible part
        // of the row.
        EXPECT_EQ(*quad->clipPixels, (UiRect{Screen({100, 500}), Screen({400, 400})}));
    }
    EXPECT_EQ(rowQuads, 4) << "three whole rows and the half one; the six below are left out";

    // On the canvas row 3 spans y 450 to 550 and the viewport begins at 500, so 475 is on the row
    // but cut off.
    driver.Tap(Screen({300, 475}));  // on row 3's half below the viewport
    EXPECT_EQ(clicks[3], 0);
    driver.Tap(Screen({300, 525}));  // on its half inside
    EXPECT_EQ(clicks[3], 1);
}

TEST_F(ScrollRectTest, ADragMovesTheListWithThePointerAndStopsAtBothEnds) {
    EXPECT_FLOAT_EQ(scroll->MaxOffset(), 600.0f) << "ten rows of 100 in a 400-unit viewport";
    // Held at the end, so that the offset is the pointer's way of 250 units with no glide added.
    Drag({300, 600}, {300, 850}, 5, false);
    EXPECT_NEAR(scroll->Offset(), 250.0f, 0.5f);
    EXPECT_NEAR(contentRect->anchoredPosition.y, 250.0f, 0.5f) << "moved up with the finger from its rest place";
    driver.ReleasePointer();
    driver.RunFrames(120);  // the flick's glide, until it stops at an end or on its own
    EXPECT_LE(scroll->Offset(), 600.0f);

    // Each drag covers 340 units, so two of them pass the range of 600 from any starting offset,
    // and the list has to stop at its end.
    Drag({300, 550}, {300, 890}, 2);
    Drag({300, 550}, {300, 890}, 2);
    driver.RunFrames(120);
    EXPECT_FLOAT_EQ(scroll->Offset(), 600.0f) << "the last row's bottom on the viewport's bottom edge";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(clicks[i], 0) << "a drag that ends on the row it began on does not press it";

    // The same the other way: 2 * 380 = 760 is more than the whole range.
    Drag({300, 890}, {300, 510}, 2);
    Drag({300, 890}, {300, 510}, 2);
    driver.RunFrames(120);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
}

TEST_F(ScrollRectTest, AFlickGlidesOnAndSlowsToAStop) {
    Drag({300, 600}, {300, 700}, 2);
    const float released = scroll->Offset();
    driver.RunFrames(10);
    const float gliding = scroll->Offset();
    EXPECT_GT(gliding, released);
    driver.RunFrames(600);
    const float stopped = scroll->Offset();
    driver.RunFrames(10);
    // Compared exactly, because the glide has to come to rest and not creep on by ever smaller
    // steps.
    EXPECT_EQ(scroll->Offset(), stopped);
    // The second stretch lasts 600 frames against 10, so a glide at constant speed would cover 60
    // times the distance.
    EXPECT_LT(stopped - gliding, (gliding - released) * 60.0f) << "slowing, not going on at speed";
}

TEST_F(ScrollRectTest, TheWheelScrollsOnlyOverTheViewportAndShowingItAgainBringsTheTopBack) {
    driver.MovePointer(Screen({300, 700}));
    driver.TurnWheel(-2.0f);  // towards the user: down the list
    driver.RunFrames(1);
    // Measured against the widget's own step, so changing the default step does not break the
    // check.
    EXPECT_FLOAT_EQ(scroll->Offset(), 2.0f * scroll->wheelStepUnits);
    driver.TurnWheel(1.0f);
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(scroll->Offset(), scroll->wheelStepUnits);
    // Far more than the range holds, so the offset stops at its end.
    driver.TurnWheel(-100.0f);
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(scroll->Offset(), 600.0f);

    driver.MovePointer(Screen({50, 700}));  // beside the viewport
    // Turned upwards on purpose: the list is at its bottom, so a turn that was wrongly taken would
    // be seen to move it.
    driver.TurnWheel(3.0f);
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(scroll->Offset(), 600.0f);

    // No frame runs between or after these calls, so the return to the top must happen in the
    // switch itself.
    viewport->SetActive(false);
    viewport->SetActive(true);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition.y, 0.0f);
}

}  // namespace
}  // namespace engine::testing
