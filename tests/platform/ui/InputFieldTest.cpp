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

// Keys, typing and the clipboard through the event system, as the window and autoplay hand them over.
class InputFieldKeyboardTest : public InputFieldTest {
  protected:
    InputFieldKeyboardTest() {
        scene.events.readClipboard = [this] {
            return clipboard;
        };
        scene.events.writeClipboard = [this](std::string_view text) {
            clipboard = std::string(text);
        };
    }
    void Type(std::string_view text) {
        scene.events.TypeText(text);
        scene.world.Step(kFrame);
    }
    void Key(EditKey key) {
        scene.events.PressKey(key);
        scene.world.Step(kFrame);
    }

    std::string clipboard;
};

TEST_F(InputFieldKeyboardTest, KeysEditAtTheCaretOnlyWhileTheFieldIsFocused) {
    Type("lost");
    EXPECT_EQ(input->text(), "");

    scene.events.Press(input->gameObject());
    Type("bcd");
    struct Step {
        EditKey key;
        std::string text;
        size_t caret;
    };
    const std::vector<Step> steps = {
        {EditKey::Left, "bcd", 2}, {EditKey::Backspace, "bd", 1}, {EditKey::Home, "bd", 0},
        {EditKey::Delete, "d", 0}, {EditKey::Backspace, "d", 0},  {EditKey::End, "d", 1},
        {EditKey::Right, "d", 1},  {EditKey::Left, "d", 0},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(input->text(), step.text) << static_cast<int>(step.key);
        EXPECT_EQ(input->caretPosition(), step.caret) << static_cast<int>(step.key);
    }
    Type("a");
    EXPECT_EQ(input->text(), "ad");

    // Enter ends a single-line field's editing; the keys that follow reach nothing.
    Key(EditKey::Enter);
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"ad"});
    Key(EditKey::Backspace);
    EXPECT_EQ(input->text(), "ad");
}

TEST_F(InputFieldKeyboardTest, EnterBreaksTheLineOfAMultiLineField) {
    input->multiLine = true;
    scene.events.Press(input->gameObject());
    Type("one");
    Key(EditKey::Enter);
    Type("two");
    EXPECT_EQ(input->text(), "one\ntwo");
    EXPECT_TRUE(input->isFocused());
}

TEST_F(InputFieldKeyboardTest, TheClipboardPastesAtTheCaretAndCopiesTheText) {
    scene.events.Press(input->gameObject());
    Type("ann.com");
    for (int i = 0; i < 4; ++i) {
        Key(EditKey::Left);
    }
    clipboard = "@mail\n";  // a single-line field drops the break
    Key(EditKey::Paste);
    EXPECT_EQ(input->text(), "ann@mail.com");
    EXPECT_EQ(input->caretPosition(), 8u);

    clipboard.clear();
    Key(EditKey::Copy);
    EXPECT_EQ(clipboard, "ann@mail.com");
    EXPECT_EQ(input->text(), "ann@mail.com");
    Key(EditKey::Cut);
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(clipboard, "ann@mail.com");
    EXPECT_EQ(changes.back(), "");
}

TEST_F(InputFieldKeyboardTest, ATapAndTheTypingAfterItArriveInTheOrderTheyWereMade) {
    // Both queued in one frame, as a window's events are: the tap focuses, then the letters go in.
    scene.events.PointerDown(scene.Screen({0, 200}));
    scene.events.PointerUp(scene.Screen({0, 200}));
    scene.events.TypeText("x");
    scene.world.Step(kFrame);
    EXPECT_EQ(input->text(), "x");
}

// Letters 10 units wide, so that positions are plain to read: the label is 600 units, 60 letters.
class InputFieldPlacementTest : public InputFieldKeyboardTest {
  protected:
    InputFieldPlacementTest() {
        scene.events.measureText = [](std::string_view text, const Text&) {
            int characters = 0;
            for (char byte : text) {
                characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
            }
            return 10.f * static_cast<float>(characters);
        };
        input->textComponent->alignment = TextAnchor::MiddleLeft;
    }
    // Canvas x of the label's left edge where it stands unscrolled.
    static constexpr float kLeft = -300;
    float LabelLeft() const { return input->textComponent->rectTransform()->worldRect().min.x; }
};

TEST_F(InputFieldPlacementTest, ATapPutsTheCaretAtTheNearestBoundary) {
    input->SetText("aébcd");
    struct Case {
        float x;
        size_t caret;
    };
    // Between letters the nearer boundary wins; the é is two bytes; past the end is the end.
    const std::vector<Case> cases = {{kLeft + 4, 0}, {kLeft + 6, 1},  {kLeft + 16, 3}, {kLeft + 24, 3},
                                     {kLeft + 1, 0}, {kLeft + 44, 5}, {kLeft + 46, 6}, {250, 6}};
    for (const Case& tap : cases) {
        scene.TapAt({tap.x, 200});
        EXPECT_TRUE(input->isFocused());
        EXPECT_EQ(input->caretPosition(), tap.caret) << tap.x;
    }
    Type("!");
    EXPECT_EQ(input->text(), "aébcd!");

    // A centred short text starts where it is drawn.
    input->textComponent->alignment = TextAnchor::MiddleCenter;
    input->SetText("abcd");  // 40 wide: from -20 to 20
    scene.TapAt({-9, 200});
    EXPECT_EQ(input->caretPosition(), 1u);
}

TEST_F(InputFieldPlacementTest, ALongLineScrollsToKeepTheCaretInView) {
    scene.events.Press(input->gameObject());
    Type(std::string(50, 'a'));
    EXPECT_EQ(input->scrollOffset(), 0);
    Type(std::string(30, 'b'));  // 800 wide in a 600 label
    EXPECT_FLOAT_EQ(input->scrollOffset(), 200);
    EXPECT_FLOAT_EQ(LabelLeft(), kLeft - 200);

    // Moving left inside the view keeps it; past its left edge the view follows the caret.
    Key(EditKey::Home);
    EXPECT_FLOAT_EQ(input->scrollOffset(), 0);
    EXPECT_FLOAT_EQ(LabelLeft(), kLeft);
    for (int i = 0; i < 65; ++i) {
        Key(EditKey::Right);
    }
    EXPECT_FLOAT_EQ(input->scrollOffset(), 50);
    // A tap at the field's right edge reaches the letter shown there, not the one unscrolled.
    scene.TapAt({299, 200});
    EXPECT_EQ(input->caretPosition(), 65u);

    // Shortening pulls the text back so that no empty room is left at its end.
    Key(EditKey::End);
    for (int i = 0; i < 15; ++i) {
        Key(EditKey::Backspace);
    }
    EXPECT_FLOAT_EQ(input->scrollOffset(), 50);
    for (int i = 0; i < 10; ++i) {
        Key(EditKey::Backspace);
    }
    EXPECT_FLOAT_EQ(input->scrollOffset(), 0);
    EXPECT_FLOAT_EQ(LabelLeft(), kLeft);
}

TEST_F(InputFieldPlacementTest, AMultiLineFieldWrapsInsteadOfScrolling) {
    input->multiLine = true;
    scene.events.Press(input->gameObject());
    Type(std::string(80, 'a'));
    EXPECT_EQ(input->scrollOffset(), 0);
    EXPECT_FLOAT_EQ(LabelLeft(), kLeft);
}

}  // namespace
}  // namespace platform::ui
