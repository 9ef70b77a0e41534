#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Probe.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using ::platform::testing::Only;
using ::platform::testing::Probe;
using testing::kFrame;
using testing::UiScene;

class InputFieldTest : public ::testing::Test {
  protected:
    InputFieldTest() {
        GameObject& object = scene.Panel("Email", scene.canvas, {0, 200}, {600, 100});
        object.AddComponent<Image>();
        GameObject& label = scene.Panel("Text", object, {}, {600, 100});
        GameObject& hint = scene.Panel("Placeholder", object, {}, {600, 100});
        input = &object.AddComponent<InputField>();
        input->textComponent = &label.AddComponent<Text>();
        input->placeholder = &hint.AddComponent<Text>();
        input->onValueChanged.AddListener([this](const std::string& text) { changes.push_back(text); });
        input->onEndEdit.AddListener([this](const std::string& text) { ends.push_back(text); });
        scene.world.Step(kFrame);
    }

    UiScene scene;
    InputField* input = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, EveryChangeOfTheTextIsReportedAndTheLimitCountsCharacters) {
    input->characterLimit = 5;
    input->SetText("café au lait");
    EXPECT_EQ(input->text(), "café ");
    EXPECT_EQ(input->textComponent->text, "café ");
    EXPECT_FALSE(input->placeholder->enabled());
    input->SetText("café ");  // the same text: nothing
    input->SetTextWithoutNotify("tea");
    input->SetText("");  // emptying a field that was not empty is a change
    EXPECT_TRUE(input->placeholder->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"café ", ""}));

    input->InsertText("x");  // not focused: ignored
    EXPECT_EQ(input->text(), "");
}

TEST_F(InputFieldTest, TypingHappensBetweenFocusAndEndOfEditing) {
    std::vector<std::string> journal;
    scene.world.CreateObject("Analytics").AddComponent<Probe>(journal, "App");
    scene.world.Step(kFrame);
    journal.clear();

    scene.events.Press(input->gameObject());
    EXPECT_TRUE(input->isFocused());
    input->InsertText("a@b.c\n");
    input->Backspace();
    EXPECT_EQ(input->text(), "a@b.");
    scene.world.Step(kFrame);
    // The on-screen keyboard takes the app's focus, as on a phone.
    EXPECT_EQ(Only(journal, {"Focus(false)", "Focus(true)"}), std::vector<std::string>{"App.Focus(false)"});

    // Touching anything else ends editing.
    scene.TapAt({0, -600});
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"a@b."});
    scene.world.Step(kFrame);
    EXPECT_EQ(Only(journal, {"Focus(false)", "Focus(true)"}),
              (std::vector<std::string>{"App.Focus(false)", "App.Focus(true)"}));

    scene.events.Press(input->gameObject());
    input->Submit();
    EXPECT_EQ(ends, (std::vector<std::string>{"a@b.", "a@b."}));
    input->InsertText("x");
    EXPECT_EQ(input->text(), "a@b.");
}

TEST_F(InputFieldTest, TypingGoesInAtTheCaretWhichMovesByCharacters) {
    scene.events.Press(input->gameObject());
    input->InsertText("café");
    EXPECT_EQ(input->caretPosition(), 5u);
    input->MoveCaretLeft();  // over the two bytes of the é
    EXPECT_EQ(input->caretPosition(), 3u);
    input->InsertText("x");
    input->MoveCaretToStart();
    input->MoveCaretLeft();  // already at the start
    input->Delete();
    input->MoveCaretRight();
    input->Backspace();
    EXPECT_EQ(input->text(), "fxé");
    EXPECT_EQ(input->caretPosition(), 0u);

    // At the limit only what fits goes in, at the caret, not at the end.
    input->characterLimit = 5;
    input->MoveCaretRight();
    input->InsertText("123");
    EXPECT_EQ(input->text(), "f12xé");
    EXPECT_EQ(input->caretPosition(), 3u);
    input->MoveCaretToEnd();
    input->Delete();  // nothing after the caret
    EXPECT_EQ(input->caretPosition(), 6u);
    // Text assigned by code puts the caret after it.
    input->SetText("ab");
    EXPECT_EQ(input->caretPosition(), 2u);
    EXPECT_EQ(changes, (std::vector<std::string>{"café", "cafxé", "afxé", "fxé", "f12xé", "ab"}));
}

}  // namespace
}  // namespace platform::ui
