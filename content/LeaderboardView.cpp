/*
 * Builds the leaderboard's object tree in code and connects it to its controller.
 * BuildLeaderboardView puts the controller on the root first, because the helpers store the parts
 * they make in its fields and bind button presses to its methods. The sub-panels are filled, then
 * switched off, so what appears is left to the controller. The row template is a separate object
 * that takes its height from the controller.
 */
#include "content/LeaderboardView.h"

#include "content/ScreenWidgets.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "game/screens/LeaderboardItemController.h"

namespace content {
namespace {

using engine::Color;
using engine::Vector2;
namespace w = widgets;

const Color kRowText{0.92f, 0.92f, 0.95f, 1.0f};  // ranks below five keep this

// The row template: rank and name on the left, the score on the right.
LeaderboardItemController& MakeRowTemplate(float rowHeight) {
    engine::SceneObject& row = engine::SceneObject::CreateTemplate("LeaderboardRow");
    auto& rect = row.AddComponent<engine::RectTransform>();
    // Ten units less than the height passed in, so rows placed at that pitch show a gap between
    // them.
    rect.sizeDelta = {860.0f, rowHeight - 10.0f};
    row.AddComponent<engine::Image>().color = Color{1.0f, 1.0f, 1.0f, 0.08f};
    auto& item = row.AddComponent<LeaderboardItemController>();
    // In a row 860 wide (-430 to 430) the name spans -410 to 130 and the score 140 to 420.
    // Widening either box makes the two overlap.
    item.usernameTxt = w::MakeLabel("Username", row.GetTransform(), {-140.0f, 0.0f}, {540.0f, 80.0f}, "", 46.0f, kRowText,
                                    engine::TextAlignment::MiddleLeft);
    item.scoreTxt = w::MakeLabel("Score", row.GetTransform(), {280.0f, 0.0f}, {280.0f, 80.0f}, "", 46.0f, kRowText,
                                 engine::TextAlignment::MiddleRight);
    // A name of twenty wide letters, or a long score, is drawn smaller rather than run into the other.
    item.usernameTxt.Get()->shrinkToFit = item.scoreTxt.Get()->shrinkToFit = true;
    return item;
}

// Child positions here are relative to the panel's centre, and the panel reaches from -350 to 350
// vertically. The lowest child, the button, ends at -220 - 65 = -285.
void BuildNameEntry(LeaderboardViewController& view, engine::Transform& root) {
    engine::Image& panel = w::MakePanel("SetUsernameView", root, {0.0f, 100.0f}, {900.0f, 700.0f}, w::kPanelColor);
    engine::Transform& entry = panel.GetTransform();
    w::MakeLabel("Prompt", entry, {0.0f, 250.0f}, {820.0f, 90.0f}, "CHOOSE A NAME", 64.0f);

    engine::Image& fieldImage = w::MakePanel("UsernameInputField", entry, {0.0f, 80.0f}, {760.0f, 130.0f},
                                             Color{1.0f, 1.0f, 1.0f, 1.0f});
    // The input field shares an object with its white image. The typed text and the placeholder
    // are children with the same rectangle, so the hint stands where the typing will appear.
    auto& field = fieldImage.Owner().AddComponent<engine::InputField>();
    // The row template's name label is laid out with names of this length in mind; a higher limit
    // means smaller text in the rows.
    field.characterLimit = 20;
    field.textComponent = w::MakeLabel("Text", fieldImage.GetTransform(), {0.0f, 0.0f}, {720.0f, 110.0f}, "", 56.0f,
                                       Color{0.1f, 0.1f, 0.12f, 1.0f}, engine::TextAlignment::MiddleLeft);
    field.placeholder = w::MakeLabel("Placeholder", fieldImage.GetTransform(), {0.0f, 0.0f}, {720.0f, 110.0f},
                                     "Your name...", 56.0f, Color{0.5f, 0.5f, 0.55f, 1.0f}, engine::TextAlignment::MiddleLeft);
    view.usernameInputField = field;

    engine::Text& error = w::MakeLabel("ErrorTxt", entry, {0.0f, -50.0f}, {820.0f, 80.0f}, "", 44.0f, Color{1.0f, 0.35f, 0.3f, 1.0f});
    // Switched off separately from the panel, so showing the dialog does not by itself show an
    // error line.
    error.Owner().SetActive(false);
    view.errorTxt = error;

    engine::Button& confirm = w::MakeCaptionedButton("ConfirmBtn", entry, {0.0f, -220.0f}, {420.0f, 130.0f}, w::kConfirmColor, "OK");
    confirm.onClick.AddListener(&view, &LeaderboardViewController::ConfirmBtn);
    panel.Owner().SetActive(false);
    view.setUsernameView = panel.Owner();
}

void BuildList(LeaderboardViewController& view, engine::Transform& root) {
    engine::Image& panel = w::MakePanel("LeaderboardView", root, {0.0f, -40.0f}, {960.0f, 1500.0f}, w::kPanelColor);
    engine::Transform& list = panel.GetTransform();
    w::MakeLabel("Title", list, {0.0f, 670.0f}, {900.0f, 100.0f}, "LEADERBOARD", 72.0f);
    // The player's own line uses the same x positions and widths as the row template's labels, so
    // its columns match those of rows centred in the list. Change them together.
    view.localUsernameTxt = w::MakeLabel("LocalUsername", list, {-140.0f, 560.0f}, {540.0f, 80.0f}, "", 48.0f,
                                         Color{1.0f, 0.85f, 0.2f, 1.0f}, engine::TextAlignment::MiddleLeft);
    view.localLevelTxt = w::MakeLabel("LocalScore", list, {280.0f, 560.0f}, {280.0f, 80.0f}, "", 48.0f,
                                      Color{1.0f, 0.85f, 0.2f, 1.0f}, engine::TextAlignment::MiddleRight);
    view.localUsernameTxt.Get()->shrinkToFit = view.localLevelTxt.Get()->shrinkToFit = true;
    // Up to a hundred rows: they scroll in a viewport that cuts them off at its edges. Its
    // clear image takes the drags that start between two rows.
    engine::RectTransform& viewport = w::MakeRect("Viewport", list, {0.0f, -60.0f}, {880.0f, 1160.0f});
    viewport.Owner().AddComponent<engine::Image>().color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    viewport.Owner().AddComponent<engine::RectMask>();
    auto& scroll = viewport.Owner().AddComponent<engine::ScrollRect>();
    // A child of the viewport, so the mask applies to it. The same rectangle goes to the scroll
    // component and to the controller, so rows the controller puts in it move with the scrolling.
    engine::RectTransform& content = w::MakeRect("Content", viewport.GetTransform(), {0.0f, 0.0f}, {880.0f, 1160.0f});
    scroll.content = content;
    view.contentTrans = content;
    panel.Owner().SetActive(false);
    view.leaderboardView = panel.Owner();
}

}  // namespace

LeaderboardViewController& BuildLeaderboardView(engine::Transform& parent) {
    engine::RectTransform& rootRect = w::MakeFullRect("LeaderboardViewPanel", parent);
    // The backdrop takes the presses meant for the screen beneath.
    rootRect.Owner().AddComponent<engine::Image>().color = Color{0.0f, 0.0f, 0.0f, 0.75f};
    auto& view = rootRect.Owner().AddComponent<LeaderboardViewController>();
    engine::Transform& root = rootRect.GetTransform();

    engine::Image& offline = w::MakePanel("NoInternetConectionView", root, {0.0f, 100.0f}, {900.0f, 400.0f}, w::kPanelColor);
    w::MakeLabel("Message", offline.GetTransform(), {0.0f, 0.0f}, {820.0f, 200.0f}, "NO INTERNET CONNECTION", 56.0f);
    offline.Owner().SetActive(false);
    view.noInternetConectionView = offline.Owner();

    BuildNameEntry(view, root);
    BuildList(view, root);
    // The height is read from the controller once, here. Changing rowHeightUnits after the build
    // leaves the template at its old size.
    view.leaderboardItemControlPrefab = MakeRowTemplate(view.rowHeightUnits);

    // A child of the root rather than of a sub-panel, so it stays available whichever of the three
    // is shown. Its right edge, 400 + 80 = 480, lines up with the list panel's.
    engine::Button& close = w::MakeCaptionedButton("CloseBtn", root, {400.0f, 820.0f}, {160.0f, 120.0f}, w::kBackColor, "X");
    close.onClick.AddListener(&view, &LeaderboardViewController::CloseBtn);
    return view;
}

}  // namespace content
