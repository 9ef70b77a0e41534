/*
 * Drives a Dropdown through a UiScene, both by setting its value in code and by pressing its rows.
 * The fixture builds the box with its caption and three options, and records each onValueChanged
 * index in values. Tests then compare value, caption and recorded indices, so a missing or surplus
 * notification shows up.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Dropdown.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using testing::kFrame;
using testing::UiScene;

class DropdownTest : public ::testing::Test {
  protected:
    DropdownTest() {
        GameObject& object = scene.Panel("Reasons", scene.canvas, {0, 300}, {400, 80});
        object.AddComponent<Image>();
        GameObject& caption = scene.Panel("Label", object, {}, {400, 80});
        dropdown = &object.AddComponent<Dropdown>();
        dropdown->captionText = &caption.AddComponent<Text>();
        dropdown->AddOptions({"Choose a reason", "Payments", "Other"});
        dropdown->onValueChanged.AddListener([this](int index) { values.push_back(index); });
        scene.world.Step(kFrame);
    }
    const std::string& Caption() const { return dropdown->captionText->text; }

    UiScene scene;
    Dropdown* dropdown = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, SettingTheValueClampsRefreshesTheCaptionAndNotifiesOnChangeOnly) {
    EXPECT_EQ(Caption(), "Choose a reason");
    // The index is past the last of three options, so it is clamped to 2.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(Caption(), "Other");
    // Setting the current value again must not notify; together with the silent change below, the
    // list still holds a single 2.
    dropdown->SetValue(2);
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(Caption(), "Payments");
    EXPECT_EQ(values, std::vector<int>{2});

    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(Caption(), "");
    dropdown->SetValue(1);  // no options: nothing
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(values, std::vector<int>{2});
}

TEST_F(DropdownTest, TappedListChoosesAnOptionAndATapBesideItClosesIt) {
    scene.events.Press(dropdown->gameObject());
    ASSERT_TRUE(dropdown->expanded());
    // The box is centred at y 300 and 80 tall, so its lower edge is at 260. Row 0 covers 180 to
    // 260 and row 1 covers 100 to 180.
    GameObject* list = dropdown->list();
    ASSERT_EQ(list->childCount(), 3u);
    // Rows hang below the drop-down, one of its heights each.
    EXPECT_EQ(list->GetChild(1)->rectTransform()->worldRect(), (Rect{{-200, 100}, {400, 80}}));

    EXPECT_EQ(scene.events.Press(*list->GetChild(1)), list->GetChild(1));
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(values, std::vector<int>{1});
    EXPECT_EQ(Caption(), "Payments");
    // Choosing closes the list at once, but its object is gone from the canvas only after a step.
    scene.world.Step(kFrame);
    EXPECT_EQ(scene.canvas.FindChild("Dropdown List"), nullptr);

    // The blocker takes a tap anywhere else: the list closes and nothing under it is touched.
    Button& other = scene.MakeButton("Send", scene.canvas, {0, -600});
    int sends = 0;
    other.onClick.AddListener([&] { ++sends; });
    scene.events.Press(dropdown->gameObject());
    scene.events.Press(other.gameObject());
    EXPECT_FALSE(dropdown->expanded());
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(values, std::vector<int>{1});
}

}  // namespace
}  // namespace platform::ui
