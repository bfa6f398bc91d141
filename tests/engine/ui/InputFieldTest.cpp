/*
 * Drives a text field through taps, typed UTF-8 and editing keys, and checks its text, caret,
 * labels and the calls that open and close the keyboard. A tap gives the field the focus, and only
 * then do typed text and keys reach it. Ending the edit takes the focus away, tells the sink to
 * stop and raises onEndEdit. The fixture builds one field with a background, a label and a
 * placeholder as children, and each test starts without the focus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine::testing {
namespace {

// Records what the window would be asked to do.
class RecordingSink : public TextInputSink {
public:
    // Both calls go into one vector, so tests can check their order as well as their number.
    void StartTextInput(const UiRect& fieldRectPixels) override {
        calls.push_back("start");
        lastRect = fieldRectPixels;
    }
    void StopTextInput() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
    UiRect lastRect;
};

class InputFieldTest : public UiFixture {
protected:
    // The field sits on the parent of the image and the two labels, so a tap that lands on a child
    // has to travel up to reach it. The sink is set before any tap, so that the first start is
    // recorded.
    InputFieldTest() {
        input->SetTextInputSink(&sink);
        RectTransform& rect = MakeRect("Name", {{100, 1000}, {800, 120}});
        MakeImage("Background", {{0, 0}, {800, 120}}, &rect.GetTransform());
        typed = &MakeRect("Typed", {{0, 0}, {800, 120}}, &rect.GetTransform()).Owner().AddComponent<Text>();
        hint = &MakeRect("Hint", {{0, 0}, {800, 120}}, &rect.GetTransform()).Owner().AddComponent<Text>();
        hint->text = "Your name";
        field = &rect.Owner().AddComponent<InputField>();
        field->textComponent = typed;
        field->placeholder = hint;
        // Counts the ends of edits whatever their cause, so a double report would show as well.
        field->onEndEdit.AddListener([this] { ++endEdits; });
        driver.RunFrames(1);
    }

    RecordingSink sink;
    InputField* field = nullptr;
    Text* typed = nullptr;
    Text* hint = nullptr;
    int endEdits = 0;
};

TEST_F(InputFieldTest, ATapFocusesTheFieldAndTypedTextStopsAtTheCharacterLimit) {
    input->TypeText("ignored");
    EXPECT_EQ(field->GetText(), "") << "nothing is typed into a field without the focus";

    driver.Tap({500, 1060});  // over the background image: it bubbles up to the field
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"start"})) << "the on-screen keyboard opens";
    // Screen and canvas have the same size here, so the field's pixels equal its units.
    EXPECT_EQ(sink.lastRect, (UiRect{{100, 1000}, {800, 120}}));

    field->characterLimit = 5;
    input->TypeText("Zo");
    input->TypeText("\xC3\xA9");  // é: two bytes, one character
    // Three of the five places are taken, so only "e" and the space still fit and "Smith" is
    // dropped.
    input->TypeText("e Smith");
    // The literal is split because a hex escape takes in every hex digit that follows, and "e" is
    // one.
    EXPECT_EQ(field->GetText(), "Zo\xC3\xA9" "e ");
    EXPECT_EQ(field->CharacterCount(), 5);
    // Counted in characters: the text is six bytes long, but the caret stands at 5.
    EXPECT_EQ(field->CaretPosition(), 5);
    EXPECT_EQ(typed->text, field->GetText()) << "the label shows the text";
    EXPECT_FALSE(hint->Enabled()) << "the placeholder hides once there is text";

    field->SetText("Alexandra");
    EXPECT_EQ(field->GetText(), "Alexa") << "set text is cut to the limit too";
}

TEST_F(InputFieldTest, EditingKeysWorkOnWholeCharactersAtTheCaret) {
    driver.Tap({500, 1060});
    input->TypeText("A\xE2\x82\xAC" "B");  // A€B
    input->PressKey(UiKey::Left);
    input->PressKey(UiKey::Backspace);  // the three-byte euro sign goes as one
    EXPECT_EQ(field->GetText(), "AB");
    // The caret is between A and B after the backspace, so this gives "A-B". Home and Delete then
    // take the A.
    input->TypeText("-");
    input->PressKey(UiKey::Home);
    input->PressKey(UiKey::Delete);
    EXPECT_EQ(field->GetText(), "-B");
    input->PressKey(UiKey::End);
    // The caret is already at the end, so Right does not move it and Delete finds nothing to
    // remove.
    input->PressKey(UiKey::Right);
    input->PressKey(UiKey::Delete);
    input->TypeText("!");
    EXPECT_EQ(field->GetText(), "-B!");
    // Two presses more than there are characters: on empty text Backspace does nothing.
    for (int i = 0; i < 5; ++i) input->PressKey(UiKey::Backspace);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(hint->Enabled()) << "the placeholder is back";
}

TEST_F(InputFieldTest, InvalidBytesAndControlCharactersNeverReachTheText) {
    driver.Tap({500, 1060});
    input->TypeText("Ann\n\t\x01");
    // Sent in a call of its own, so the missing second byte could only come from a later call.
    input->TypeText("\xC3");              // a character cut short
    input->TypeText("\xC0\xAF");          // an overlong slash
    input->TypeText("\xED\xA0\x80");      // a lone surrogate
    // A continuation byte without a lead byte, and the delete character at the end. The text
    // between them is kept.
    input->TypeText("\x80 Lee\x7F");
    EXPECT_EQ(field->GetText(), "Ann Lee");
    field->SetText("Bo\xFF" "b");
    EXPECT_EQ(field->GetText(), "Bob");
}

TEST_F(InputFieldTest, TheEditEndsOnAPressElsewhereOnSubmitAndWhenTheFieldIsHidden) {
    driver.Tap({500, 1060});
    driver.Tap({500, 300});  // nothing there
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(endEdits, 1);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"start", "stop"}));

    driver.Tap({500, 1060});
    input->PressKey(UiKey::Submit);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(endEdits, 2);

    driver.Tap({500, 1060});
    driver.Tap({500, 1060});
    // One start for each of the three edits. A fourth would mean that the second tap had restarted
    // the last one.
    EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "start"), 3) << "a tap on the focused field keeps the edit";
    field->Owner().SetActive(false);
    driver.RunFrames(1);
    EXPECT_EQ(input->FocusedField(), nullptr);
    EXPECT_EQ(endEdits, 3);
    // Hiding the field ends the edit like a press elsewhere, with the event raised and the focus
    // cleared.
    EXPECT_EQ(sink.calls.back(), "stop") << "the keyboard closes with the hidden field";

    field->Owner().SetActive(true);
    field->interactable = false;
    driver.Tap({500, 1060});
    EXPECT_FALSE(field->IsFocused()) << "a non-interactable field takes no focus";
}

TEST_F(InputFieldTest, TheFocusedFieldsLabelCarriesTheBlinkingCaret) {
    driver.Tap({500, 1060});
    input->TypeText("Jo");
    input->PressKey(UiKey::Left);
    // Gives the caret index the label's run carries, where -1 means that no caret is drawn. A
    // label that is not found gives -2, so it cannot pass for a dark caret.
    const auto caretOfLabel = [&] {
        UiDrawList list;
        list.Rebuild();
        for (const UiDrawItem& item : list.Items()) {
            if (const auto* run = std::get_if<UiTextRun>(&item); run != nullptr && run->text == "Jo") return run->caretIndex;
        }
        return -2;
    };
    EXPECT_EQ(caretOfLabel(), 1) << "lit right after an edit";
    driver.RunSeconds(0.6);
    EXPECT_EQ(caretOfLabel(), -1) << "dark in the second half of the blink";
    // Now 1.1 seconds after the last key, in the next lit half.
    driver.RunSeconds(0.5);
    EXPECT_EQ(caretOfLabel(), 1);
}

}  // namespace
}  // namespace engine::testing
