// A gamepad's focus on a menu of buttons: none without a pad, the ring drawn around the focused
// button, the start on the primary button, the d-pad's moves, A and B, and where the focus goes
// when its button is slid away, covered or destroyed.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/UiDrawList.h"

namespace engine::testing {
namespace {

// A menu on the 1080 x 1920 canvas: BACK in the top-left corner, PLAY (primary) in the middle,
// and a row of three below it, the right one a little further out.
class GamepadFocusTest : public UiFixture {
protected:
    // PLAY is the only primary button and BACK the only cancel one. BACK is made first and lies
    // highest, so a focus that starts on PLAY must come from its flag, not from order or place.
    GamepadFocusTest() {
        Add("Back", {{40, 1700}, {200, 120}}).cancel = true;
        Add("Play", {{390, 1000}, {300, 150}}).primary = true;
        Add("Left", {{90, 500}, {250, 150}});
        Add("Middle", {{415, 500}, {250, 150}});
        Add("Right", {{800, 500}, {250, 150}});
    }

    // Registers the button under its name in both maps. The button counts its clicks into the
    // map's own entry, which works because std::map never moves an element when others are
    // inserted. Names must be unique, or two buttons would share one counter.
    Button& Add(const std::string& name, UiRect rect, Transform* parent = nullptr) {
        Button& button = MakeButton(name.c_str(), rect, clicks[name], parent);
        buttons[name] = &button;
        return button;
    }

    // The focus is worked out while a frame runs, so one frame has to pass before Focused() can
    // show the change.
    void PlugIn() {
        GamepadSnapshot pads;
        pads.attached = 1;
        driver.SetGamepads(pads);
        driver.RunFrames(1);
    }

    // Gives a name instead of a pointer, so a failed check prints readably. No button may be
    // called "none".
    std::string Focused() const {
        const Button* focused = input->GamepadFocusedButton();
        return focused != nullptr ? focused->Owner().Name() : "none";
    }

    // Rebuilds a fresh list on each call, so it shows the state of that moment. Draw order is
    // kept, which lets a caller tell the ring's quads from the buttons' by their index.
    static std::vector<UiQuad> Quads() {
        UiDrawList list;
        list.Rebuild();
        std::vector<UiQuad> quads;
        for (const UiDrawItem& item : list.Items()) {
            if (const auto* quad = std::get_if<UiQuad>(&item)) quads.push_back(*quad);
        }
        return quads;
    }

    std::map<std::string, int> clicks;
    // Plain pointers that own nothing: an entry may be used only while its button's object lives.
    // Switching an object off keeps its entry usable, destroying it does not.
    std::map<std::string, Button*> buttons;
};

TEST_F(GamepadFocusTest, APadPluggedInFocusesThePrimaryButtonWithARingAroundItAndUnpluggedNothing) {
    driver.RunFrames(2);
    EXPECT_EQ(Focused(), "none");
    const std::size_t plainQuads = Quads().size();
    // One quad for each button. It is an ASSERT because the ring's quads are later looked up from
    // this index on.
    ASSERT_EQ(plainQuads, 5u);

    PlugIn();
    EXPECT_EQ(Focused(), "Play") << "the primary button, although BACK comes first in reading order";
    const std::vector<UiQuad> quads = Quads();
    ASSERT_EQ(quads.size(), plainQuads + 4) << "a ring of four sides";
    const UiRect play = buttons["Play"]->GetComponent<RectTransform>()->RectInScreen();
    // The bounds start inside out, so the first side replaces both and the rest widen them to the
    // ring's outer edge.
    Vector2 ringMin{1e9f};
    Vector2 ringMax{-1e9f};
    for (std::size_t i = plainQuads; i < quads.size(); ++i) {
        const UiRect side = quads[i].rectPixels;
        EXPECT_EQ(quads[i].color, (Color{1, 1, 1, 1}));
        // An overlap with no width or no height has no area, so a side may touch the button's edge
        // but not cover any of it.
        const UiRect overlap = UiRect::Intersection(side, play);
        EXPECT_TRUE(overlap.size.x <= 0.0f || overlap.size.y <= 0.0f) << "the ring leaves the button itself uncovered";
        ringMin = glm::min(ringMin, side.min);
        ringMax = glm::max(ringMax, side.Max());
    }
    // The screen is as large as the canvas here, so units are pixels: PLAY spans (390, 1000) to
    // (690, 1150) and the ring (376, 986) to (704, 1164).
    EXPECT_EQ(ringMin, play.min - Vector2{14.0f}) << "8 units wide, 6 units out";
    EXPECT_EQ(ringMax, play.Max() + Vector2{14.0f});

    // A default snapshot has no pad attached, which is how the test pulls the plug.
    driver.SetGamepads(GamepadSnapshot{});
    driver.RunFrames(1);
    EXPECT_EQ(Focused(), "none");
    EXPECT_EQ(Quads().size(), plainQuads);
}

TEST_F(GamepadFocusTest, TheDpadMovesToTheNearestButtonInItsDirectionAndAClicksTheFocusedOne) {
    PlugIn();
    struct Step {
        GamepadButton press;
        const char* focused;
    };
    // The steps form one walk: each press starts from the focus the previous one left, so
    // reordering or removing a step changes what the later ones should expect.
    const Step steps[] = {
        {GamepadButton::DpadDown, "Middle"},  // straight below, not the nearer corner
        {GamepadButton::DpadRight, "Right"},
        {GamepadButton::DpadRight, "Right"},  // nothing further: the focus stays
        {GamepadButton::DpadDown, "Right"},
        {GamepadButton::DpadLeft, "Middle"},
        {GamepadButton::DpadLeft, "Left"},
        {GamepadButton::DpadUp, "Play"},
        {GamepadButton::DpadUp, "Back"},
        {GamepadButton::DpadRight, "Play"},
    };
    for (const Step& step : steps) {
        driver.PressGamepadButton(step.press);
        EXPECT_EQ(Focused(), step.focused) << "after pressing " << static_cast<int>(step.press);
    }
    // Add() has already made an entry for every button, so this loop covers them all.
    for (const auto& [name, count] : clicks) EXPECT_EQ(count, 0) << name << ": moving clicks nothing";

    driver.PressGamepadButton(GamepadButton::A);
    EXPECT_EQ(clicks["Play"], 1);
    // Seen from PLAY's centre (540, 1075), LEFT's centre is 325 to the left and 500 below, BACK's
    // 400 to the left and 685 above, so LEFT is the nearer of the two.
    driver.PressGamepadButton(GamepadButton::DpadLeft);
    driver.PressGamepadButton(GamepadButton::A);
    EXPECT_EQ(clicks["Left"], 1);
    EXPECT_EQ(clicks["Play"], 1);
}

TEST_F(GamepadFocusTest, AButtonKeptFromTheFocusIsNeverFocusedNorClickedByAAndAloneLeavesNoFocus) {
    buttons["Middle"]->gamepadFocusable = false;
    PlugIn();
    driver.PressGamepadButton(GamepadButton::DpadDown);
    // LEFT and RIGHT are both acceptable here, as the test does not fix which one a downward move
    // picks once MIDDLE is out.
    EXPECT_NE(Focused(), "Middle");
    EXPECT_NE(Focused(), "Play") << "the move still goes down, past the button kept out";
    // Brings both cases together: from LEFT the move passes over MIDDLE to RIGHT, and from RIGHT
    // there is nothing further, so the focus stays.
    driver.PressGamepadButton(GamepadButton::DpadRight);
    EXPECT_EQ(Focused(), "Right");
    driver.PressGamepadButton(GamepadButton::DpadLeft);
    EXPECT_EQ(Focused(), "Left") << "straight over it to the next one";
    driver.PressGamepadButton(GamepadButton::A);
    EXPECT_EQ(clicks["Middle"], 0);

    // Leaves MIDDLE as the only active button.
    for (const char* name : {"Back", "Play", "Left", "Right"}) buttons[name]->Owner().SetActive(false);
    driver.RunFrames(1);
    EXPECT_EQ(Focused(), "none") << "a screen whose only button is kept out has no focus and no ring";
}

TEST_F(GamepadFocusTest, BClicksTheCancelButtonWhileItCanBePressedWhereverTheFocusIs) {
    PlugIn();
    driver.PressGamepadButton(GamepadButton::B);
    EXPECT_EQ(clicks["Back"], 1);
    EXPECT_EQ(clicks["Play"], 0);

    // The focus is still on PLAY, so this also shows that B does not fall back to the focused
    // button.
    buttons["Back"]->interactable = false;
    driver.PressGamepadButton(GamepadButton::B);
    EXPECT_EQ(clicks["Back"], 1) << "a button that cannot be pressed is not clicked either";
}

TEST_F(GamepadFocusTest, AFocusSlidAwayOrCoveredGoesToTheNearestButtonAndADestroyedOneStartsAfresh) {
    PlugIn();
    driver.PressGamepadButton(GamepadButton::DpadDown);
    ASSERT_EQ(Focused(), "Middle");

    buttons["Middle"]->GetComponent<RectTransform>()->anchoredPosition = {415, -400};  // slid off the bottom
    driver.RunFrames(1);
    // From MIDDLE's old centre (540, 575), LEFT's centre is 325 away, RIGHT's 385 and PLAY's 500.
    EXPECT_EQ(Focused(), "Left") << "the nearest to where MIDDLE was";

    // A panel opens over the menu: only its own button can be pressed.
    Canvas& overlay = MakeCanvas("Overlay", 5);
    // The shade fills the whole canvas, and its image is what covers the menu's buttons. OK is its
    // child and so lies above it, still open to presses.
    RectTransform& shade = MakeRect("Shade", {{0, 0}, {1080, 1920}}, &overlay.GetTransform());
    shade.Owner().AddComponent<Image>();
    Add("Ok", {{400, 200}, {280, 140}}, &shade.GetTransform());
    driver.RunFrames(1);
    EXPECT_EQ(Focused(), "Ok");
    driver.PressGamepadButton(GamepadButton::B);
    EXPECT_EQ(clicks["Back"], 0) << "BACK is covered";

    SceneObject::Destroy(overlay.Owner());
    driver.RunFrames(2);
    // Being nearest plays no part here: from OK's centre (540, 270) LEFT would be closer than
    // PLAY. The entry for OK in the map must not be used after this.
    EXPECT_EQ(Focused(), "Play") << "with its button gone the focus starts again on the primary one";

    // Nothing to press at all lets go of the focus; what appears next starts afresh.
    for (const char* name : {"Back", "Play", "Left", "Right"}) buttons[name]->Owner().SetActive(false);
    driver.RunFrames(1);
    EXPECT_EQ(Focused(), "none");
    // RIGHT is switched on before BACK, so the expected BACK cannot come from the order of
    // activation.
    buttons["Right"]->Owner().SetActive(true);
    buttons["Back"]->Owner().SetActive(true);
    driver.RunFrames(1);
    EXPECT_EQ(Focused(), "Back") << "no primary button: the first in reading order";
}

}  // namespace
}  // namespace engine::testing
