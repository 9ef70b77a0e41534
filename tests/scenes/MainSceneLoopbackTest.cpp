#include <string>

#include <gtest/gtest.h>

#include "account/FacebookController.h"
#include "backend/AWS.h"
#include "backend/DeviceChecker.h"
#include "backend/GameSettings.h"
#include "cards/SlotMenuController.h"
#include "platform/engine/World.h"
#include "platform/log/LogMask.h"
#include "platform/text/DateTime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/LoopbackGameTest.h"
#include "wallet/CurrencyConroller.h"

namespace scenes {
namespace {

using testing::kFrame;

// The main scene with the real adapters against the development backend on a loopback port.
class MainSceneLoopbackTest : public testing::LoopbackGameTest {
  protected:
    void SetUp() override { StartGame(); }

    std::string DoingText() {
        platform::GameObject* text = world_.Find("MainCanvas/LoadingScreen/DoingText");
        return text ? text->GetComponent<platform::ui::Text>()->text : "(no status text)";
    }
};

TEST_F(MainSceneLoopbackTest, GuestPassesTheInitCheckAndTheSettings) {
    SignInAsGuest();
    backend::AWS* aws = backend::AWS::Instance;
    ASSERT_NE(aws, nullptr);

    ASSERT_TRUE(StepUntil([&] { return backend::GameSettings::Done && !aws->_country.empty(); }))
        << ::testing::PrintToString(log_.Texts());
    EXPECT_TRUE(account::FacebookController::IsInitComplete);
    EXPECT_TRUE(account::FacebookController::UsedGuestLogin());
    EXPECT_EQ(values_->userId().Value(), services_->device().DeviceUniqueIdentifier());
    EXPECT_TRUE(backend::AWS::userInitChecksComplete);
    EXPECT_FALSE(aws->_dbid.empty());
    // The backend's init check knows no country; the geolocation endpoint does.
    EXPECT_EQ(aws->_country, "GB");
    ASSERT_TRUE(backend::GameSettings::gameSettings);
    EXPECT_FALSE(backend::GameSettings::gameSettings->currencies.empty());
    EXPECT_TRUE(backend::GameSettings::gameSettings->awsEventSettings);
    world_.Step(kFrame);
    EXPECT_EQ(DoingText(), "Loading Whirl-Round");
}

// The guest's id is its only credential: the game's log names the player, the device's advertising
// id and the e-mail only masked, though every call's payload is logged.
TEST_F(MainSceneLoopbackTest, TheLogOfASignInHoldsNoIdInTheClear) {
    SignInAsGuest();
    backend::AWS* aws = backend::AWS::Instance;
    ASSERT_NE(aws, nullptr);
    ASSERT_TRUE(StepUntil([&] {
        return backend::GameSettings::Done && !aws->_country.empty() && aws->PendingEventCount() == 0 &&
               !aws->BatchSendInFlight();
    })) << ::testing::PrintToString(log_.Texts());
    const std::string id = values_->userId().Value();
    ASSERT_GT(id.size(), 6u);
    ASSERT_TRUE(aws->_deviceChecker && aws->_deviceChecker->DeviceInfo);
    const std::string idfa = aws->_deviceChecker->DeviceInfo->Idfa;
    ASSERT_FALSE(idfa.empty());
    EXPECT_TRUE(log_.Contains("!aws - Calling lambda function Framework-RecordEventBatch"));
    EXPECT_TRUE(log_.Contains(platform::log::MaskId(id)));
    for (const std::string& text : log_.Texts()) {
        EXPECT_EQ(text.find(id), std::string::npos) << text;
        EXPECT_EQ(text.find(idfa), std::string::npos) << text;
    }
}

TEST_F(MainSceneLoopbackTest, ANewGuestChoosesACurrencyAndGetsTodaysCards) {
    SignInAsGuest();

    // A new player has no currency: the choice comes up over the loading screen.
    auto* chooser = wallet::CurrencyConroller::instance.get();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(StepUntil([&] { return chooser->currencyPopup->IsCurrent(); }))
        << ::testing::PrintToString(log_.Texts());
    EXPECT_FALSE(cards::SlotMenuController::userInfoIsDone);
    ASSERT_FALSE(chooser->currencyChoiceButtons.empty());
    const std::string first = chooser->currencyChoiceButtons[0]->name();
    world_.Step(kFrame);  // the choice buttons are laid out

    // Taps through hit testing, as a player's.
    auto& input = platform::ui::EventSystem::Of(world_);
    ASSERT_NE(input.Press(*chooser->currencyChoiceButtons[0]), nullptr);
    world_.Step(kFrame);
    platform::GameObject* tapped = input.Press(chooser->continueBtn->gameObject());
    ASSERT_NE(tapped, nullptr);
    EXPECT_EQ(tapped->name(), "ContinueButton");

    ASSERT_TRUE(StepUntil([] { return cards::SlotMenuController::userInfoIsDone; }))
        << ::testing::PrintToString(log_.Texts());
    ASSERT_TRUE(wallet::CurrencyConroller::currency);
    EXPECT_EQ(wallet::CurrencyConroller::currency->name, first);
    EXPECT_FALSE(chooser->currencyPopup->gameObject().activeSelf());

    // Today's cards, every one with a button: the backend deals only cards the game knows.
    cards::SlotMenuController* lobby = cards::SlotMenuController::instance.get();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->slotStates && lobby->slotStates->machines);
    EXPECT_FALSE(lobby->slotStates->machines->empty());
    EXPECT_EQ(lobby->buttons().size(), lobby->slotStates->machines->size());
    EXPECT_FALSE(log_.Contains("no built-in card named"));
    EXPECT_GT(lobby->nextRefreshTime, platform::text::DateTime::UtcNow());
    EXPECT_LT(lobby->nextRefreshTime - platform::text::DateTime::UtcNow(),
              platform::text::TimeSpan::FromDays(1));
}

}  // namespace
}  // namespace scenes
