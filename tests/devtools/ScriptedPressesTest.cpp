#include "devtools/ScriptedPresses.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/ui/Image.h"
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
