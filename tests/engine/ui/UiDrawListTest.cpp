/*
 * Checks what a UiDrawList holds after a rebuild: the order of its items, the opacity groups give
 * them, the pixel values of text runs, and that repeated rebuilds reuse their memory. Each test
 * builds widgets, calls Rebuild() and reads Items(), whose entries are either quads or text runs.
 * The list is a picture of the moment, so it has to be rebuilt after a change before it is read
 * again. The drawing order is back to front: canvases by sort order, then each tree with parents
 * before their children.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/support/AllocationCount.h"

namespace engine::testing {
namespace {

using UiDrawListTest = UiFixture;

// The items named by their colour's red channel (images) or their text (labels).
std::vector<std::string> DrawOrder() {
    UiDrawList list;
    list.Rebuild();
    std::vector<std::string> names;
    for (const UiDrawItem& item : list.Items()) {
        // The cast cuts off the decimals, so 0.3 becomes "quad 3". Images need reds in different
        // tenths to be told apart.
        if (const auto* quad = std::get_if<UiQuad>(&item)) names.push_back("quad " + std::to_string(static_cast<int>(quad->color.r * 10)));
        if (const auto* run = std::get_if<UiTextRun>(&item)) names.push_back(run->text);
    }
    return names;
}

TEST_F(UiDrawListTest, ItemsComeBottomFirstBySortOrderThenParentsThenSiblings) {
    // Gives all images the same rectangle, so their order cannot come from where they lie.
    auto image = [&](const char* name, float red, Transform* parent) -> Image& {
        Image& made = MakeImage(name, {{0, 0}, {100, 100}}, parent);
        made.color = {red, 0, 0, 1};
        return made;
    };
    Image& panel = image("Panel", 0.1f, nullptr);
    image("PanelChild", 0.2f, &panel.GetTransform());
    Text& label = MakeRect("Label", {{0, 0}, {100, 50}}, &panel.GetTransform()).Owner().AddComponent<Text>();
    label.text = "label";
    image("Second", 0.3f, nullptr);
    Canvas& overlay = MakeCanvas("Overlay", 2);
    image("OverlayImage", 0.9f, &overlay.GetTransform());
    Canvas& underlay = MakeCanvas("Underlay", -3);  // created last, drawn first
    image("UnderlayImage", 0.5f, &underlay.GetTransform());

    // The canvas at -3 comes first and the one at 2 last. Between them the panel is followed by
    // its own children before its sibling "Second".
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"quad 5", "quad 1", "quad 2", "label", "quad 3", "quad 9"}));

    // Child 0 is PanelChild, which was made before the label. One is hidden through its object and
    // the other through its component, so both ways are covered.
    panel.GetTransform().GetChild(0).Owner().SetActive(false);
    label.SetEnabled(false);
    // Now below the underlay's -3, so the overlay moves from last to first.
    overlay.sortOrder = -4;
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"quad 9", "quad 5", "quad 1", "quad 3"}))
        << "hidden objects and disabled widgets are left out; sort order is read each frame";
}

TEST_F(UiDrawListTest, GroupAlphaMultipliesThroughTheSubtreeAndZeroLeavesItOut) {
    Image& panel = MakeImage("Panel", {{0, 0}, {100, 100}});
    panel.color = {1, 1, 1, 0.8f};
    Text& label = MakeRect("Label", {{0, 0}, {100, 50}}, &panel.GetTransform()).Owner().AddComponent<Text>();
    label.text = "x";
    label.color = {1, 1, 1, 0.5f};
    CanvasGroup& outer = panel.Owner().AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    // A group on the label's own object, inside the panel's group, so that two groups apply to one
    // item.
    label.Owner().AddComponent<CanvasGroup>().alpha = 0.5f;

    UiDrawList list;
    list.Rebuild();
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_FLOAT_EQ(std::get<UiQuad>(list.Items()[0]).color.a, 0.4f);
    // The label's 0.5 times its own group's 0.5 times the outer 0.5. The panel's colour alpha of
    // 0.8 is not passed down, or this would be 0.1.
    EXPECT_FLOAT_EQ(std::get<UiTextRun>(list.Items()[1]).color.a, 0.125f);

    outer.alpha = 0.0f;
    // The same list is filled again, so its former items have to be gone.
    list.Rebuild();
    EXPECT_TRUE(list.Items().empty());
}

TEST_F(UiDrawListTest, TextRunsCarryTheirBoxFontAndSizeInPixels) {
    // Half the canvas size, so the font size of 80 becomes 40 pixels and the box at (100, 1700)
    // moves to (50, 850) with its size halved.
    engine.SetScreenSize(540, 960);
    Text& label = MakeRect("Score", {{100, 1700}, {600, 120}}).Owner().AddComponent<Text>();
    label.text = "00:01:05";
    label.fontSize = 80;
    label.alignment = TextAlignment::MiddleRight;
    label.fontName = "DejaVuSans-Bold";
    UiDrawList list;
    list.Rebuild();
    ASSERT_EQ(list.Items().size(), 1u);
    const UiTextRun& run = std::get<UiTextRun>(list.Items()[0]);
    EXPECT_EQ(run.text, "00:01:05");
    EXPECT_EQ(run.fontName, "DejaVuSans-Bold");
    EXPECT_FLOAT_EQ(run.fontSizePixels, 40.0f);
    EXPECT_EQ(run.alignment, TextAlignment::MiddleRight);
    EXPECT_EQ(run.rectPixels, (UiRect{{50, 850}, {300, 60}}));
    // No field is being edited, so the run has no caret.
    EXPECT_EQ(run.caretIndex, -1);
}

// Labels longer than a string holds in place, changing every frame (a clock, a best score),
// keep their strings' room from one rebuild to the next.
TEST_F(UiDrawListTest, RebuildingWithChangedLongLabelsAllocatesNothing) {
    if (!CountedAllocations::IsAvailable()) GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
    Text& first = MakeRect("Best", {{0, 0}, {600, 120}}).Owner().AddComponent<Text>();
    Text& second = MakeRect("Coins", {{0, 200}, {600, 120}}).Owner().AddComponent<Text>();
    // The font name is long as well, since a run carries it along with its text and copying it
    // could allocate too.
    first.fontName = second.fontName = "DejaVuSans-Bold with a long name";
    UiDrawList list;
    // Joining strings here allocates temporaries, so this may only be used before the counting
    // starts.
    auto setTexts = [&](int frame) {
        first.text = "best score so far " + std::to_string(100000 + frame);
        second.text = "coins collected in this run " + std::to_string(frame);
    };
    setTexts(0);
    list.Rebuild();
    list.Rebuild();  // the first two make the room: the list's, then its spare strings'
    // The labels' own strings are assigned in place before counting, so only the list counts.
    first.text.reserve(64);
    // Room for 64 characters is more than either label reaches, so the edits in the loop never
    // make these strings grow.
    second.text.reserve(64);
    // Counting starts here, so everything that is allowed to allocate has to come before this
    // line.
    CountedAllocations counted;
    for (int frame = 1; frame < 30; ++frame) {
        // The number keeps six digits, from 100001 to 100029, so it always replaces the last six
        // characters exactly.
        first.text.replace(first.text.size() - 6, 6, std::to_string(100000 + frame));
        // This number grows from one digit to two, so whatever follows the last space is replaced.
        second.text.replace(second.text.find_last_of(' ') + 1, std::string::npos, std::to_string(frame));
        list.Rebuild();
    }
    EXPECT_EQ(counted.Count(), 0);
    ASSERT_EQ(list.Items().size(), 2u);
    // The texts of the last frame, 29: reused strings must hold the new text and not what an
    // earlier rebuild left in them.
    EXPECT_EQ(std::get<UiTextRun>(list.Items()[0]).text, "best score so far 100029");
    EXPECT_EQ(std::get<UiTextRun>(list.Items()[1]).text, "coins collected in this run 29");
}

}  // namespace
}  // namespace engine::testing
