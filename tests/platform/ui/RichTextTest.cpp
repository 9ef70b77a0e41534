#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace platform::ui {
namespace {

TextRun Plain(const char* text) {
    TextRun run;
    run.text = text;
    return run;
}
TextRun Bold(const char* text) {
    TextRun run = Plain(text);
    run.bold = true;
    return run;
}

struct RichCase {
    const char* input;
    std::vector<TextRun> runs;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, SplitsTheTextIntoStyledRuns) {
    EXPECT_EQ(RichText::Parse(GetParam().input), GetParam().runs);
}

TextRun Styled(const char* text, bool bold, bool italic, std::optional<Color> color,
               std::optional<int> size) {
    TextRun run = Plain(text);
    run.bold = bold;
    run.italic = italic;
    run.color = color;
    run.size = size;
    return run;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTest,
    ::testing::Values(
        // The jackpot label and the code error of the game.
        RichCase{"= <b>$</b>500 Jackpot", {Plain("= "), Bold("$"), Plain("500 Jackpot")}},
        RichCase{"<b>Oops!</b>\nPlease try again.", {Bold("Oops!"), Plain("\nPlease try again.")}},
        // Nesting, colours by name and by value, sizes.
        RichCase{
            "<b>a<i>b</i></b><color=red>c</color><size=40><color=#00FF0080>d</color></size>",
            {Bold("a"), Styled("b", true, true, {}, {}), Styled("c", false, false, Color(1, 0, 0, 1), {}),
             Styled("d", false, false, Color::FromBytes(0, 255, 0, 128), 40)}},
        // Unknown tags, stray closing tags, bad values and a lone '<' are shown as written.
        RichCase{"<u>x</u></b>1 < 2<color=nope>", {Plain("<u>x</u></b>1 < 2<color=nope>")}},
        // A tag left open runs to the end.
        RichCase{"<b>bold", {Bold("bold")}}, RichCase{"", {}}));

TEST(TextTest, KeepsTagsInTheTextAndShowsThemOnlyWithoutRichText) {
    Text text;
    text.text = "Hey, <b>Sam</b>";
    EXPECT_EQ(text.shownText(), "Hey, Sam");
    text.richText = false;
    EXPECT_EQ(text.shownText(), "Hey, <b>Sam</b>");
}

}  // namespace
}  // namespace platform::ui
