/*
 * Checks how number displays turn watched values into text and when they redraw. A display is
 * built on a hidden object, given its settings and then shown; after that the tests assign values
 * or raise the game-ready event and read the text component. The float display also depends on two
 * static settings, the user-info flag and the currency symbol function, which are shared between
 * tests.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/loading/LoadingController.h"
#include "app/values/FloatTextCounter.h"
#include "app/values/TextCounter.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/World.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/ui/Text.h"

namespace app {
namespace {

class NumberDisplayTest : public ::testing::Test {
  protected:
    // Both settings are static and would carry over into the next test, where the float display
    // could draw too early or with a leftover symbol.
    void TearDown() override {
        cards::SlotMenuController::userInfoIsDone = false;
        FloatTextCounter::chosenCurrencySymbol = [] {
            return std::string();
        };
    }

    // A display on a screen object of its own, its settings given before it wakes, as in a scene.
    template <typename Display, typename Setup>
    Display& MakeDisplay(Setup&& setup) {
        platform::GameObject& object = world.CreateObject("Balance");
        object.SetActive(false);
        // The tests do not assign the display's _text; the display finds this component itself.
        // The placeholder shows whether it has written anything yet.
        object.AddComponent<platform::ui::Text>().text = "placeholder";
        Display& display = object.AddComponent<Display>();
        setup(display);
        object.SetActive(true);
        return display;
    }

    // The values outlive the world, as they do in the game.
    platform::MemoryPreferenceStore store;
    // Members are destroyed in reverse order: first the world with its displays, then the values,
    // then the store the values were given.
    IntVar tokens{"Tokens", store};
    FloatVars money{"Money", store};
    platform::World world;
};

TEST_F(NumberDisplayTest, TextCounterFollowsItsValueAndTheGameReadyEventWhileShown) {
    tokens.SetValue(1234567);
    TextCounter& counter = MakeDisplay<TextCounter>([&](TextCounter& c) { c._intToWatch = &tokens; });
    platform::ui::Text& text = *counter._text;
    EXPECT_EQ(text.text, "1,234,567");

    tokens.SetValue(-1500);
    EXPECT_EQ(text.text, "-1,500");
    // The value stays as it is, so only the event can bring the right text back.
    text.text = "stale";
    LoadingController::OnGameReady.Raise();
    EXPECT_EQ(text.text, "-1,500");

    // While hidden, the display reacts to neither the value nor the event. Showing it again reads
    // the value afresh, which gives 42.
    counter.gameObject().SetActive(false);
    tokens.SetValue(42);
    LoadingController::OnGameReady.Raise();
    EXPECT_EQ(text.text, "-1,500");
    counter.gameObject().SetActive(true);
    EXPECT_EQ(text.text, "42");
}

TEST_F(NumberDisplayTest, FloatTextCounterWaitsForTheUserInfoThenShowsTwoDecimals) {
    FloatTextCounter::chosenCurrencySymbol = [] {
        return std::string("$");
    };
    money.SetValue(5.f);
    FloatTextCounter& counter = MakeDisplay<FloatTextCounter>([&](FloatTextCounter& c) {
        c._floatToWatch = &money;
        c.money = true;
    });
    platform::ui::Text& text = *counter._text;
    // An assignment before the user info is done leaves the text alone; it takes the flag and then
    // the event to draw the first amount.
    money.SetValue(5.f);
    EXPECT_EQ(text.text, "placeholder");

    cards::SlotMenuController::userInfoIsDone = true;
    LoadingController::OnGameReady.Raise();
    EXPECT_EQ(text.text, "$5.00");

    struct Case {
        bool money;
        const char* symbol;
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {true, "$", 1234.565f, "$1234.57"},  // no group separators; half away from zero
        {true, "", 2.675f, "2.68"},          // no currency chosen yet
        {false, "$", 0.25f, "0.25"},         // not money: no symbol
        {true, "£", -0.001f, "£0.00"},       // no sign on a zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The money flag and the symbol have to be in place before SetValue, because its
        // announcement is what redraws the text with them.
        counter.money = c.money;
        FloatTextCounter::chosenCurrencySymbol = [symbol = std::string(c.symbol)] {
            return symbol;
        };
        money.SetValue(c.value);
        EXPECT_EQ(text.text, c.expected);
    }
}

}  // namespace
}  // namespace app
