#include "devtools/ScriptedPresses.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScene.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace devtools {
namespace {

using platform::ui::testing::kFrame;
using ::testing::ElementsAre;

// A prompt opened from a template, with two buttons, over a scene whose event system takes taps.
class ScriptedPressesTest : public ::testing::Test {
  protected:
    ScriptedPressesTest() {
        platform::GameObject& prompt = scene.Panel("Prompt", scene.world.templates(), {}, {1080, 1920});
        scene.MakeButton("First", prompt, {0, 200});
        scene.MakeButton("Second", prompt, {0, -200});
        opened = &scene.world.Instantiate(prompt, &scene.canvas);
        for (const char* name : {"First", "Second"}) {
            opened->FindChild(name)->GetComponent<platform::ui::Button>()->onClick.AddListener(
                [this, name] { pressed.push_back(name); });
        }
    }
    ScriptedPresses& Script(std::vector<std::string> paths, double patience = 5) {
        return scene.world.AddSystem<ScriptedPresses>(scene.world, std::move(paths), patience);
    }
    void Frames(int count) { scene.world.RunFrames(count, kFrame); }

    platform::ui::testing::UiScene scene;
    platform::GameObject* opened = nullptr;
    std::vector<std::string> pressed;
    platform::log::Capture log;
};

TEST_F(ScriptedPressesTest, PressesInOrderEachOnceItShows) {
    opened->FindChild("First")->SetActive(false);
    ScriptedPresses& script = Script({"Canvas/Prompt/First", "Canvas/Prompt/Second"});
    Frames(3);
    // The second waits for the first, though it could be pressed already.
    EXPECT_TRUE(pressed.empty());

    opened->FindChild("First")->SetActive(true);
    Frames(4);
    EXPECT_THAT(pressed, ElementsAre("First", "Second"));
    EXPECT_TRUE(script.pending().empty());
    EXPECT_TRUE(log.Contains("Scripted input pressed Canvas/Prompt/Second"));
}

TEST_F(ScriptedPressesTest, CoveredOrDisabledButtonsWaitAndAreGivenUpAfterThePatience) {
    auto* first = opened->FindChild("First")->GetComponent<platform::ui::Button>();
    first->SetInteractable(false);
    // Something drawn over the second button takes its taps, as it would a finger's.
    platform::GameObject& cover = scene.Panel("Cover", scene.canvas, {0, -200}, {400, 200});
    cover.AddComponent<platform::ui::Image>();
    ScriptedPresses& script = Script({"Canvas/Prompt/First", "Canvas/Missing", "Canvas/Prompt/Second"}, 1);
    Frames(30);
    EXPECT_TRUE(pressed.empty());
    first->SetInteractable(true);
    Frames(2);
    EXPECT_THAT(pressed, ElementsAre("First"));

    Frames(70);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "gave up pressing Canvas/Missing"));
    EXPECT_THAT(script.pending(), ElementsAre("Canvas/Prompt/Second"));
    scene.world.Destroy(cover);
    Frames(2);
    EXPECT_THAT(pressed, ElementsAre("First", "Second"));
    EXPECT_FALSE(log.Contains(platform::log::Level::Error, "gave up pressing Canvas/Prompt/Second"));
}

}  // namespace
}  // namespace devtools

namespace devtools {
namespace {

// Buttons made from an answer in the middle of a frame sit where they were made, one over the other,
// until the layout phase spreads them out: a tap before that lands on the last one made.
TEST_F(ScriptedPressesTest, AListFilledThisFrameIsPressedOnlyOnceItIsLaidOut) {
    platform::GameObject& list = scene.Panel("List", scene.canvas, {0, 0}, {400, 600});
    list.AddComponent<platform::ui::VerticalLayoutGroup>().spacing = 20;
    Script({"Canvas/List/USD"});
    Frames(1);
    for (const char* name : {"USD", "GBP", "EUR", "AUD"}) {
        scene.MakeButton(name, list).onClick.AddListener([this, name] { pressed.push_back(name); });
    }
    Frames(4);
    EXPECT_THAT(pressed, ElementsAre("USD"));
}

}  // namespace
}  // namespace devtools

namespace devtools {
namespace {

// A text is typed as keys into the input in focus, in its turn among the presses: before the input
// is pressed nothing has the focus, so the text waits, and the press after it waits for the text.
TEST_F(ScriptedPressesTest, TextIsTypedIntoTheFocusedInputInItsTurn) {
    platform::GameObject& code = scene.Panel("Code", scene.canvas, {0, 600}, {600, 100});
    code.AddComponent<platform::ui::Image>();
    platform::GameObject& label = scene.Panel("Text", code, {}, {600, 100});
    auto& input = code.AddComponent<platform::ui::InputField>();
    input.textComponent = &label.AddComponent<platform::ui::Text>();
    std::vector<std::string> submitted;
    opened->FindChild("First")->GetComponent<platform::ui::Button>()->onClick.AddListener(
        [&] { submitted.push_back(input.text()); });
    code.SetActive(false);

    std::vector<ScriptedPresses::Step> steps = {
        {.kind = ScriptedPresses::Step::Kind::Press, .value = "Canvas/Code"},
        {.kind = ScriptedPresses::Step::Kind::Type, .value = "abc-123"},
        {.kind = ScriptedPresses::Step::Kind::Press, .value = "Canvas/Prompt/First"},
    };
    ScriptedPresses& script = scene.world.AddSystem<ScriptedPresses>(scene.world, std::move(steps), 5);
    Frames(10);
    EXPECT_TRUE(pressed.empty()) << "the first press waits for the input to show";
    EXPECT_THAT(script.pending(), ElementsAre("Canvas/Code", "type abc-123", "Canvas/Prompt/First"));

    code.SetActive(true);
    Frames(10);
    EXPECT_EQ(input.text(), "abc-123");
    EXPECT_THAT(submitted, ElementsAre("abc-123")) << "the button after the text sees it typed";
    EXPECT_TRUE(script.pending().empty());
}

TEST_F(ScriptedPressesTest, TextWithoutAFocusedInputIsGivenUpAfterThePatience) {
    platform::GameObject& code = scene.Panel("Code", scene.canvas, {0, 600}, {600, 100});
    auto& input = code.AddComponent<platform::ui::InputField>();
    std::vector<ScriptedPresses::Step> steps = {
        {.kind = ScriptedPresses::Step::Kind::Type, .value = "lost"},
        {.kind = ScriptedPresses::Step::Kind::Press, .value = "Canvas/Prompt/First"},
    };
    ScriptedPresses& script = scene.world.AddSystem<ScriptedPresses>(scene.world, std::move(steps), 1);
    Frames(90);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "gave up typing lost"));
    EXPECT_EQ(input.text(), "");
    EXPECT_THAT(pressed, ElementsAre("First"));
    EXPECT_TRUE(script.pending().empty());
}

}  // namespace
}  // namespace devtools
