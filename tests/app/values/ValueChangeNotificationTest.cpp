#include "app/values/ValueChangeNotification.h"

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/ui/Text.h"

namespace app {
namespace {

class ValueChangeNotificationTest : public ::testing::Test {
  protected:
    // The notification with its text on a child, set up before it wakes.
    ValueChangeNotification& Make(IntVar* watchedInt, FloatVars* watchedFloat) {
        platform::GameObject& root = world.CreateObject("Wallet");
        root.SetActive(false);
        platform::GameObject& popup = world.CreateObject("Popup", &root);
        text = &popup.AddComponent<platform::ui::Text>();
        ValueChangeNotification& notification = root.AddComponent<ValueChangeNotification>();
        notification._intToWatch = watchedInt;
        notification._floatToWatch = watchedFloat;
        notification._notificationText = text;
        root.SetActive(true);
        return notification;
    }
    bool Shown() const { return text->gameObject().activeSelf(); }

    // The values outlive the world, as they do in the game.
    platform::MemoryPreferenceStore store;
    IntVar tokens{"Tokens", store};
    FloatVars money{"Money", store};
    platform::World world;
    platform::ui::Text* text = nullptr;
};

TEST_F(ValueChangeNotificationTest, PopsUpTheGrowthOfAnIntegerAndNothingForAnUnchangedValue) {
    platform::log::Capture log;
    tokens.SetValue(100);
    ValueChangeNotification& notification = Make(&tokens, nullptr);
    EXPECT_FALSE(Shown());

    tokens.SetValue(1600);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(text->text, "+1,500");
    EXPECT_TRUE(log.Contains("value changed by +1,500"));

    // The screen hides it again; an assignment of the same value shows nothing.
    text->gameObject().SetActive(false);
    log.Clear();
    tokens.SetValue(1600);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(text->text, "+1,500");
    EXPECT_FALSE(log.Contains("value changed by"));

    // Hidden, it no longer listens.
    notification.gameObject().SetActive(false);
    tokens.SetValue(2000);
    EXPECT_FALSE(log.Contains("value changed by"));
}

TEST_F(ValueChangeNotificationTest, WithBothWatchedBothMustHaveChangedAndTheFloatIsShown) {
    Make(&tokens, &money);
    // The float's difference is still 0.
    tokens.SetValue(30);
    EXPECT_FALSE(Shown());

    // The integer's last difference (30) stands, the float's is shown.
    money.SetValue(0.25f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(text->text, "+0.25");
}

}  // namespace
}  // namespace app
