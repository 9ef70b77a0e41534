#include "platform/ui/LayoutCheck.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScene.h"

namespace platform::ui {
namespace {

using Rule = LayoutFault::Rule;
using testing::kFrame;
using testing::UiScene;

// A screen as the game builds one: a full-screen background under a pop-up's dim layer holding a
// panel with a title and two buttons 40 units (20 px at 540 x 960) apart. Each case breaks it once.
struct Screen : UiScene {
    Screen() {
        background = &Panel("Background", canvas, {}, {1080, 1920});
        background->AddComponent<Image>();
        dim = &Panel("Dim", canvas, {}, {1080, 1920});
        dim->AddComponent<Image>().color = Color(0, 0, 0, 0.6f);
        panel = &Panel("Panel", *dim, {}, {800, 700});
        panel->AddComponent<Image>();
        title = &Words("Title", *panel, {0, 250}, {700, 100});
        primary = &MakeButton("Primary", *panel, {0, -100}, {600, 120});
        secondary = &MakeButton("Secondary", *panel, {0, -260}, {600, 120});
    }
    Text& Words(const char* name, GameObject& parent, Vector2 centre, Vector2 size, int fontSize = 40) {
        Text& text = Panel(name, parent, centre, size).AddComponent<Text>();
        text.text = "Words";
        text.fontSize = fontSize;
        return text;
    }
    std::vector<LayoutFault> Faults(const LayoutRules& rules = {}) {
        world.Step(kFrame);
        return CheckLayout(world, rules);
    }

    GameObject* background;
    GameObject* dim;
    GameObject* panel;
    Text* title;
    Button* primary;
    Button* secondary;
};

TEST(LayoutCheckTest, AScreenBuiltToTheRulesHasNoFault) {
    Screen screen;
    EXPECT_EQ(Describe(screen.Faults()), "");
}

TEST(LayoutCheckTest, EachBrokenRuleIsReportedWithTheObjectAtFault) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> breakIt;
        Rule rule;
        const char* object;
    };
    const std::vector<Case> cases{
        {"a title wider than its panel",
         [](Screen& s) {
             s.title->gameObject().rectTransform()->SetSizeDelta({900, 100});
         },
         Rule::TextOutsidePanel, "Canvas/Dim/Panel/Title"},
        {"a text past the screen's edge",
         [](Screen& s) {
             s.Words("Note", *s.background, {0, 930}, {600, 100});
         },
         Rule::TextOutsideScreen, "Canvas/Background/Note"},
        {"buttons that overlap",
         [](Screen& s) {
             s.secondary->gameObject().rectTransform()->SetAnchoredPosition({0, -180});
         },
         Rule::ButtonsTooClose, "Canvas/Dim/Panel/Primary"},
        {"buttons 10 px apart",
         [](Screen& s) {
             s.secondary->gameObject().rectTransform()->SetAnchoredPosition({0, -240});
         },
         Rule::ButtonsTooClose, "Canvas/Dim/Panel/Primary"},
        {"a text 13 px high on the smallest screen", [](Screen& s) { s.title->fontSize = 26; },
         Rule::TextTooSmall, "Canvas/Dim/Panel/Title"},
        {"a text shrunk by its object's scale",
         [](Screen& s) {
             s.title->gameObject().transform().SetLocalScale({0.5f, 0.5f, 1});
         },
         Rule::TextTooSmall, "Canvas/Dim/Panel/Title"},
        {"a rich text's small run", [](Screen& s) { s.title->text = "Big <size=20>small</size>"; },
         Rule::TextTooSmall, "Canvas/Dim/Panel/Title"},
        {"a picture half under a mask",
         [](Screen& s) {
             s.panel->AddComponent<RectMask2D>();
             s.Panel("Badge", *s.panel, {400, 0}, {100, 100}).AddComponent<Image>();
         },
         Rule::ClippedByMask, "Canvas/Dim/Panel/Badge"},
    };
    for (const Case& test : cases) {
        Screen screen;
        test.breakIt(screen);
        const std::vector<LayoutFault> faults = screen.Faults();
        ASSERT_EQ(faults.size(), 1u) << test.what << "\n" << Describe(faults);
        EXPECT_EQ(faults[0].rule, test.rule) << test.what;
        EXPECT_EQ(faults[0].object, test.object) << test.what;
    }
}

// What no player sees breaks no rule, and what a mask is meant for may be cut by it.
TEST(LayoutCheckTest, HiddenEmptyCoveredAndScrollingThingsAreLeftAlone) {
    Screen screen;
    // Under the dim layer, the lobby's button may lie where the pop-up's does: it is out of reach.
    screen.MakeButton("Below", *screen.background, {0, -100}, {600, 120});
    Text& hidden = screen.Words("Hidden", *screen.panel, {0, 0}, {2000, 100}, 10);
    hidden.gameObject().SetActive(false);
    screen.Words("Empty", *screen.panel, {0, 0}, {2000, 100}, 10).text = "";
    screen.Words("Clear", *screen.panel, {0, 0}, {2000, 100}, 10).color = Color(1, 1, 1, 0);
    GameObject& list = screen.Panel("List", *screen.panel, {0, 0}, {400, 200});
    list.AddComponent<RectMask2D>();
    GameObject& rows = screen.Panel("Rows", list, {0, 0}, {400, 200});
    list.AddComponent<ScrollRect>().content = rows;
    screen.Panel("Row", rows, {0, 150}, {400, 120}).AddComponent<Image>();
    // Scrolled far out of its view, and so out of the screen too, a row's text is not shown.
    screen.Words("Far", rows, {0, -3000}, {400, 100}, 10);
    EXPECT_EQ(Describe(screen.Faults()), "");

    // A rule of the caller's may say what else a mask is meant for.
    GameObject& reel = screen.Panel("Reel", *screen.panel, {200, 0}, {100, 100});
    reel.AddComponent<RectMask2D>();
    screen.Panel("Symbol", reel, {0, 60}, {100, 100}).AddComponent<Image>();
    EXPECT_EQ(screen.Faults().size(), 1u);
    LayoutRules rules;
    rules.meantForMask = [](const GameObject& object, const GameObject&) {
        return object.name() == "Symbol";
    };
    EXPECT_EQ(Describe(screen.Faults(rules)), "");
}

// A text input's line scrolled sideways inside its box: the box's mask cuts it where the box, on its
// panel, ends, so only the mask's own rule applies.
TEST(LayoutCheckTest, ALineCutByTheMaskOfItsBoxStaysInItsPanel) {
    Screen screen;
    GameObject& field = screen.Panel("Field", *screen.panel, {0, 100}, {600, 100});
    field.AddComponent<Image>();
    Text& line = screen.Words("Line", field, {-150, 0}, {600, 100});
    screen.title->gameObject().SetActive(false);
    EXPECT_EQ(Describe(screen.Faults()),
              "text outside its panel: Canvas/Dim/Panel/Field/Line: \"Words\" reaches "
              "past its panel Canvas/Dim/Panel/Field\n");

    field.AddComponent<RectMask2D>();
    const std::vector<LayoutFault> faults = screen.Faults();
    ASSERT_EQ(faults.size(), 1u) << Describe(faults);
    EXPECT_EQ(faults[0].rule, Rule::ClippedByMask);
    LayoutRules rules;
    rules.meantForMask = [&line](const GameObject& object, const GameObject&) {
        return &object == &line.gameObject();
    };
    EXPECT_EQ(Describe(screen.Faults(rules)), "");
}

}  // namespace
}  // namespace platform::ui
