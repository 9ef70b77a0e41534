#include <gtest/gtest.h>

#include "platform/render/RenderScene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace platform::render {
namespace {

using testing::RenderScene;

// Pixels of the text's rectangle that carry ink (text is white on black), and where they lie.
struct Ink {
    int count = 0;
    int left = 1 << 20;
    int right = -1;
    int top = 1 << 20;
    int bottom = -1;
};

Ink InkIn(const Picture& picture, const ui::Text& text) {
    Rect area = text.rectTransform()->worldRect();
    Ink ink;
    for (int y = static_cast<int>(200 - area.max().y); y < static_cast<int>(200 - area.min.y); ++y) {
        for (int x = static_cast<int>(100 + area.min.x); x < static_cast<int>(100 + area.max().x); ++x) {
            if (picture.At(x, y).r > 0.5f) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

ui::Text& Label(RenderScene& scene, const char* name, Vector2 centre, Vector2 size, std::string words) {
    ui::Text& text = scene.Panel(name, scene.canvas, centre, size).AddComponent<ui::Text>();
    text.color = Color::White();
    text.fontSize = 16;
    text.text = std::move(words);
    return text;
}

TEST(TextDrawingTest, BoldTagDrawsHeavierLetters) {
    RenderScene scene;
    ui::Text& plain = Label(scene, "Plain", {0, 100}, {180, 40}, "WINNER");
    ui::Text& bold = Label(scene, "Bold", {0, 0}, {180, 40}, "<b>WINNER</b>");
    ui::Text& literal = Label(scene, "Literal", {0, -100}, {180, 40}, "<b>WINNER</b>");
    literal.richText = false;

    Picture picture = scene.Draw();
    Ink regular = InkIn(picture, plain);
    Ink heavy = InkIn(picture, bold);
    ASSERT_GT(regular.count, 50);
    EXPECT_GT(heavy.count, regular.count * 6 / 5);
    // Without rich text the tags are letters too: the line is longer than the bold word.
    EXPECT_GT(InkIn(picture, literal).right, heavy.right + 20);
}

TEST(TextDrawingTest, AlignmentPlacesTheLineInItsRectangle) {
    struct Case {
        ui::TextAnchor alignment;
        bool left;
        bool top;
    };
    for (Case c :
         {Case{ui::TextAnchor::UpperLeft, true, true}, Case{ui::TextAnchor::LowerRight, false, false}}) {
        RenderScene scene;
        ui::Text& text = Label(scene, "Label", {}, {180, 100}, "Spin");
        text.alignment = c.alignment;
        Ink ink = InkIn(scene.Draw(), text);
        ASSERT_GT(ink.count, 0);
        // The rectangle spans x 10..190 and y 150..250.
        EXPECT_EQ(ink.left < 40, c.left) << static_cast<int>(c.alignment);
        EXPECT_EQ(ink.right > 160, !c.left);
        EXPECT_EQ(ink.top < 175, c.top);
        EXPECT_EQ(ink.bottom > 225, !c.top);
    }
}

TEST(TextDrawingTest, LongTextsWrapTruncateOrShrinkToFit) {
    RenderScene scene;
    const std::string words = "Spin the reels and bank your win";
    ui::Text& wrapped = Label(scene, "Wrapped", {0, 120}, {100, 120}, words);
    ui::Text& cut = Label(scene, "Cut", {0, -20}, {100, 25}, words);
    ui::Text& fitted = Label(scene, "Fitted", {0, -120}, {100, 60}, words);
    fitted.resizeTextForBestFit = true;
    fitted.resizeTextMinSize = 4;
    fitted.resizeTextMaxSize = 40;

    Picture picture = scene.Draw();
    Ink lines = InkIn(picture, wrapped);
    EXPECT_GT(lines.bottom - lines.top, 60);  // several lines, none past the rectangle's sides
    EXPECT_GE(lines.left, 50);
    EXPECT_LE(lines.right, 150);
    // Only the line that fits is drawn, and the renderer says which text was cut.
    Ink first = InkIn(picture, cut);
    EXPECT_LT(first.bottom - first.top, 25);
    EXPECT_EQ(scene.renderer->cutTexts(), std::vector<std::string>{"Canvas/Cut"});
    // Best fit fills the box at a size at which nothing is cut.
    Ink shrunk = InkIn(picture, fitted);
    EXPECT_GT(shrunk.bottom - shrunk.top, 25);
}

TEST(TextDrawingTest, ALineThatFitsAtFullSizeStillShowsInASmallWindow) {
    RenderScene scene;
    // 40 units of font need 47 of line. At about a third of the size the font is rounded to 15 pixels
    // and needs 18, and the rectangle's edges round to 17 pixels here.
    Label(scene, "Worth", {0, -1}, {180, 47.5f}, "£30").fontSize = 40;
    scene.renderer->SetOutputSize(73, 146);
    Picture picture = scene.Draw();
    int ink = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            ink += picture.At(x, y).r > 0.5f ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20);
    EXPECT_TRUE(scene.renderer->cutTexts().empty());
}

TEST(TextDrawingTest, FocusedInputShowsABlinkingCaretWhereTypingGoes) {
    RenderScene scene;
    ui::Text& typed = Label(scene, "Name", {0, 100}, {180, 40}, "");
    ui::Text& plain = Label(scene, "Plain", {0, 0}, {180, 40}, "WIN");
    auto& field = typed.gameObject().AddComponent<ui::InputField>();
    field.textComponent = &typed;
    field.transition = ui::Selectable::Transition::None;  // the letters keep their colour throughout
    field.caretBlinkRate = 1;                             // lit for half a second, dark for the other half
    scene.world.time().SetTimeScale(0);                   // a paused game: the blink runs on unscaled time

    EXPECT_EQ(InkIn(scene.Draw(), typed).count, 0);
    auto& events = ui::EventSystem::Of(scene.world);
    events.Press(typed.gameObject());
    ASSERT_TRUE(field.isFocused());
    // An empty field shows a thin upright bar at its left edge (x 10).
    Ink caret = InkIn(scene.Draw(), typed);
    EXPECT_LE(caret.left, 12);
    EXPECT_LE(caret.right - caret.left, 2);
    EXPECT_GT(caret.bottom - caret.top, 10);
    for (int frame = 0; frame < 36; ++frame) {
        scene.world.Step(testing::kFrame);
    }
    EXPECT_EQ(InkIn(scene.Draw(), typed).count, 0);

    // Typing lights it at once, after the letters; moving it to the start puts it before them.
    field.InsertText("WIN");
    Picture picture = scene.Draw();
    Ink letters = InkIn(picture, plain);
    Ink atEnd = InkIn(picture, typed);
    EXPECT_EQ(atEnd.left, letters.left);
    EXPECT_GT(atEnd.right, letters.right) << letters.right;
    field.MoveCaretToStart();
    Ink atStart = InkIn(scene.Draw(), typed);
    EXPECT_GT(atStart.count, letters.count);
    EXPECT_EQ(atStart.right, letters.right);

    // Unfocused, the field shows its letters only.
    events.Tap({10, 10});
    ASSERT_FALSE(field.isFocused());
    EXPECT_EQ(InkIn(scene.Draw(), typed).count, letters.count);
}

}  // namespace
}  // namespace platform::render
