/*
 * Drives a pointer over buttons and counts the clicks that reach their handlers. A test lays out
 * rects by corner and size, moves the pointer with the driver, and reads a counter that the button
 * raises when clicked. After a hold or a release a frame is run so the UI can react before the
 * next step, while the result of a Tap is checked directly. Counters are not reset within a test,
 * so later expectations build on earlier clicks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

using ButtonTest = UiFixture;

// A component with handlers in the shape the game binds: one without argument, one with a value.
class Recorder : public Component {
public:
    void Clicked() { calls.push_back("Clicked"); }
    // std::to_string writes six decimals, so a bound 0.5 is recorded with the text 0.500000.
    void Delayed(float delaySeconds) { calls.push_back("Delayed " + std::to_string(delaySeconds)); }
    // Kept in call order, so a test can check the sequence of handlers as well as their number.
    std::vector<std::string> calls;
};

TEST_F(ButtonTest, APressAndReleaseOverTheButtonFiresItOnce) {
    int clicks = 0;
    MakeButton("Play", {{100, 100}, {200, 100}}, clicks);
    driver.HoldPointer({150, 150});
    driver.RunFrames(3);
    EXPECT_EQ(clicks, 0) << "nothing fires while the pointer is held";
    driver.ReleasePointer();
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 1);
    driver.RunFrames(3);
    EXPECT_EQ(clicks, 1) << "the release fires once";
    // The button spans 100 to 300 in x and 100 to 200 in y, so this point lies close to the corner
    // opposite its origin.
    driver.Tap({290, 190});
    EXPECT_EQ(clicks, 2) << "a tap anywhere over it";
}

// The arrow keys steer by holding the pointer on one half of the screen; on a menu that point
// may lie on a button, which they must not press.
TEST_F(ButtonTest, ThePointerHeldForTheSteeringKeysPressesNoButton) {
    int clicks = 0;
    MakeButton("Play", {{100, 100}, {200, 100}}, clicks);
    engine.SetPointer(true, {150, 150}, PointerSource::SteeringKeys);
    driver.RunFrames(2);
    // Checked while the pointer is still down: the button must not take the press at all, which is
    // stricter than merely not clicking on release.
    EXPECT_EQ(input->PressedControl(), nullptr);
    engine.SetPointer(false, {150, 150});
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 0);
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 1) << "a real press after it clicks as ever";
}

TEST_F(ButtonTest, AClickNeedsThePressAndTheReleaseOverTheSameEnabledButton) {
    // Both counters stay at 0 to the end. Each block below breaks one condition of a click and
    // puts the previous one right first, so a failure points to a single cause.
    int clicks = 0;
    int otherClicks = 0;
    Button& button = MakeButton("Play", {{100, 100}, {200, 100}}, clicks);
    MakeButton("Other", {{100, 400}, {200, 100}}, otherClicks);

    driver.HoldPointer({150, 150});
    driver.RunFrames(1);
    driver.HoldPointer({150, 700});  // dragged off, released over nothing
    driver.RunFrames(1);
    driver.ReleasePointer();
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 0) << "released elsewhere";

    driver.HoldPointer({150, 150});
    driver.RunFrames(1);
    driver.HoldPointer({150, 450});  // released over another button
    driver.RunFrames(1);
    driver.ReleasePointer();
    driver.RunFrames(1);
    // The sum catches a click on either button: the press must not count for the one it began on,
    // nor the release for the one it ended on.
    EXPECT_EQ(clicks + otherClicks, 0) << "pressed on one, released on another";

    driver.HoldPointer({150, 700});  // pressed outside, released over it
    driver.RunFrames(1);
    driver.HoldPointer({150, 150});
    driver.RunFrames(1);
    driver.ReleasePointer();
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 0) << "the press began elsewhere";

    button.interactable = false;
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 0) << "not interactable";

    button.interactable = true;
    // The press starts while the button is still interactable, so this case covers the check made
    // at release, unlike the tap above, where the button was already off.
    driver.HoldPointer({150, 150});
    driver.RunFrames(1);
    button.interactable = false;  // disabled while held
    driver.ReleasePointer();
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 0) << "disabled between press and release";

    button.interactable = true;
    button.SetEnabled(false);
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 0) << "the component disabled";

    button.SetEnabled(true);
    button.Owner().SetActive(false);
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 0) << "its object hidden";

    button.Owner().SetActive(true);
    // The group sits on the button's own object, whose interactable flag is still true, so
    // IsInteractable has to take the group into account as well.
    button.Owner().AddComponent<CanvasGroup>().interactable = false;
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 0) << "a group that forbids interaction";
    EXPECT_FALSE(button.IsInteractable());
}

TEST_F(ButtonTest, TheTopmostControlTakesThePressAndBlocksThoseBeneath) {
    int under = 0, over = 0, dialogClicks = 0, top = 0;
    // Under covers 100 to 500 and Over 200 to 600 on both axes: 300, 300 lies in both, while 150,
    // 150 lies in Under alone.
    MakeButton("Under", {{100, 100}, {400, 400}}, under);
    MakeButton("Over", {{200, 200}, {400, 400}}, over);  // a later sibling lies above
    driver.Tap({300, 300});
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1) << "the later sibling where both overlap";
    driver.Tap({150, 150});
    EXPECT_EQ(under, 1) << "the earlier one where only it lies";

    // A higher sort order wins over creation order; a plain image there still blocks.
    Canvas& popup = MakeCanvas("Popup", 5);
    MakeButton("DialogButton", {{250, 250}, {100, 100}}, dialogClicks, &popup.GetTransform());
    Canvas& below = MakeCanvas("Background", -1);
    // This button fills the 1080 by 1920 area and was created last, so it would take the presses
    // if creation order counted for more than the canvas's sort order.
    MakeButton("Hidden", {{0, 0}, {1080, 1920}}, top, &below.GetTransform());
    driver.Tap({300, 300});
    EXPECT_EQ(dialogClicks, 1);
    EXPECT_EQ(over, 1);

    Image& panel = MakeImage("Panel", {{0, 0}, {1080, 1920}}, &popup.GetTransform());
    // 150, 150 is outside DialogButton, which starts at 250, so only the panel stands between this
    // press and Under.
    driver.Tap({150, 150});
    EXPECT_EQ(under, 1) << "the popup's panel swallows presses meant for the screen beneath";
    panel.raycastTarget = false;
    driver.Tap({150, 150});
    EXPECT_EQ(under, 2) << "a panel that is not a raycast target lets them through";
    EXPECT_EQ(top, 0) << "the lowest canvas never saw a press";
}

TEST_F(ButtonTest, ALabelOnAButtonPassesItsPressToTheButton) {
    int clicks = 0;
    Button& button = MakeButton("Restart", {{100, 100}, {400, 200}}, clicks);
    // The caption is a child of the button and has the same size, so it covers the button
    // completely and a press at 300, 200 meets both.
    RectTransform& caption = MakeRect("Caption", {{0, 0}, {400, 200}}, &button.GetTransform());
    caption.Owner().AddComponent<Text>().text = "RESTART";
    driver.Tap({300, 200});
    EXPECT_EQ(clicks, 1) << "not a raycast target";
    caption.Owner().GetComponent<Text>()->raycastTarget = true;
    driver.Tap({300, 200});
    EXPECT_EQ(clicks, 2) << "a raycast target, the press bubbles up to the button";
}

TEST_F(ButtonTest, BoundHandlersRunInBindingOrderWithTheirBoundValues) {
    SceneObject& screen = SceneObject::Create("Screen");
    Recorder& recorder = screen.AddComponent<Recorder>();
    int clicks = 0;
    Button& button = MakeButton("Restart", {{100, 100}, {200, 100}}, clicks);
    button.onClick.AddListener(&recorder, &Recorder::Clicked);
    button.onClick.AddListener(&recorder, &Recorder::Delayed, 0.5f);
    driver.Tap({150, 150});
    // The fixture's counter is bound to the same click but is not part of this list; it serves
    // below to show that other handlers still run.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Clicked", "Delayed 0.500000"}));

    // This destroys the recorder too, so its reference must not be used from here on; the check
    // below relies on the click counter alone.
    SceneObject::Destroy(screen);
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 2) << "a destroyed target is skipped, the rest still run";
}

TEST_F(ButtonTest, AHandlerMayDestroyItsOwnButton) {
    int clicks = 0;
    Button& button = MakeButton("Close", {{100, 100}, {200, 100}}, clicks);
    SceneObject* object = &button.Owner();
    // Bound between two counting handlers, the fixture's own and the one below, so one click
    // yields 2 only if the handler list survives the destruction of its button halfway through.
    button.onClick.AddListener([object] { SceneObject::Destroy(*object); });
    button.onClick.AddListener([&clicks] { ++clicks; });
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 2) << "every handler of the click ran";
    driver.Tap({150, 150});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, AClonedButtonCallsTheCloneOfItsBoundTarget) {
    SceneObject& row = SceneObject::CreateTemplate("Row");
    Recorder& templateRecorder = row.AddComponent<Recorder>();
    row.AddComponent<RectTransform>();
    Button& templateButton = row.AddComponent<Button>();
    row.AddComponent<Image>();
    // The target sits on the same object as the button, so cloning the row also clones the target,
    // and the copied binding must point to the copy.
    templateButton.onClick.AddListener(&templateRecorder, &Recorder::Clicked);

    SceneObject& copy = SceneObject::Instantiate(row);
    copy.GetTransform().SetParent(&canvas->GetTransform(), false);
    auto* rect = copy.GetComponent<RectTransform>();
    // With both anchors at the parent's origin, anchoredPosition is measured from that corner,
    // which puts the copy where the tap goes.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->anchoredPosition = {200, 200};
    driver.Tap({200, 200});
    EXPECT_EQ(copy.GetComponent<Recorder>()->calls.size(), 1u);
    EXPECT_TRUE(templateRecorder.calls.empty());
}

TEST_F(ButtonTest, AButtonAnchoredToTheCentreIsHitAtTheScreensCentreOnAnyScreen) {
    int clicks = 0;
    Button& button = MakeButton("Play", {{0, 0}, {300, 120}}, clicks);
    auto* rect = button.GetComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    struct Case {
        int width, height;
    } screens[] = {{1080, 1920}, {540, 960}, {1920, 1080}, {1440, 3200}};
    for (const Case& screen : screens) {
        engine.SetScreenSize(screen.width, screen.height);
        const Vector2 centre{screen.width * 0.5f, screen.height * 0.5f};
        // Taps are in screen pixels but the button is sized in canvas units, so its half width of
        // 150 must be scaled. On 540 x 960 the scale is 0.5, giving 75 pixels: the taps land at x
        // 344, inside, and 347, outside.
        const float halfWidthPixels = 150.0f * canvas->ScaleFactor();
        const int before = clicks;
        driver.Tap(centre + Vector2(halfWidthPixels - 1.0f, 0));
        EXPECT_EQ(clicks, before + 1) << screen.width << " x " << screen.height << ": just inside the right edge";
        driver.Tap(centre + Vector2(halfWidthPixels + 2.0f, 0));
        EXPECT_EQ(clicks, before + 1) << screen.width << " x " << screen.height << ": just outside";
    }
}

TEST_F(ButtonTest, ThePointerReadsAsOverTheUiOnlyOverARaycastTarget) {
    int clicks = 0;
    Button& pause = MakeButton("Pause", {{0, 1800}, {120, 120}}, clicks);
    Image& decoration = MakeImage("Decoration", {{500, 500}, {100, 100}});
    decoration.raycastTarget = false;
    driver.HoldPointer({60, 1860});
    driver.RunFrames(1);
    EXPECT_TRUE(UiInput::IsPointerOverUi()) << "over the button: a steering control would ignore this press";
    // The pointer moves without being released, so the answer must follow its present position and
    // not the control it was pressed on.
    driver.HoldPointer({550, 550});
    driver.RunFrames(1);
    EXPECT_FALSE(UiInput::IsPointerOverUi()) << "over an image that takes no presses";
    // HitAt looks up the point it is given: it finds the button although the pointer is now
    // elsewhere.
    EXPECT_EQ(UiInput::HitAt({60, 1860}).control, &pause);
}

}  // namespace
}  // namespace engine::testing
