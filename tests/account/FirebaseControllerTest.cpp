/*
 * Follows a push token from a scripted push service to the save call on a scripted backend. The
 * dependency check has to come back as Available before a token can arrive. The controller then
 * keeps the token until OnGameReady has set the static IsReady and its own next check comes round,
 * and only at that point asks for the player's id. The log is checked along the way, as the token
 * may appear there only in masked form.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/FirebaseController.h"
#include "app/loading/LoadingController.h"
#include "backend/AWSFixture.h"
#include "platform/log/LogMask.h"
#include "platform/push/ScriptedPushService.h"

namespace account {
namespace {

using platform::push::DependencyStatus;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kFunction = "Korvane_SavePushToken";

// The push token's way to the backend, over a scripted push service and backend.
class FirebaseControllerTest : public backend::testing::AWSFixture {
  protected:
    FirebaseControllerTest() {
        CreateAWS();
        backend_->Answer(kFunction, "{}");
        FirebaseController& controller = world_->CreateObject("Push").AddComponent<FirebaseController>();
        controller.push = &push_;
        // Returns the fixture's id as it is at the time of the call, so a test can change the
        // player after the controller was set up.
        controller.userId = [this] {
            return userId_;
        };
        controller_ = &controller;
        // The controller has to have started before a test answers its dependency check;
        // AnswerCheck is asserted to succeed right after this.
        Frames();
    }
    // IsReady is static and would carry over into the next test, where a token could then go out
    // before the game is ready.
    ~FirebaseControllerTest() override { FirebaseController::IsReady = false; }

    platform::push::ScriptedPushService push_;
    std::string userId_ = "guest-1";
    FirebaseController* controller_ = nullptr;
};

TEST_F(FirebaseControllerTest, ATokenWaitsForTheGameToBeReadyAndGoesUnderTheIdOfThatMoment) {
    ASSERT_TRUE(push_.AnswerCheck(DependencyStatus::Available));
    ASSERT_TRUE(push_.ReportToken("token-abc"));
    EXPECT_TRUE(log_.Contains("Received Registration Token: " + platform::log::MaskId("token-abc")));
    // Seconds pass and the game is not ready: nothing goes.
    Frames(5 * 60);
    EXPECT_EQ(backend_->CallCount(kFunction), 0u);
    EXPECT_FALSE(FirebaseController::IsReady);

    // The player became known meanwhile; the token goes at the first check after game-ready, not at
    // the raise itself.
    userId_ = "player-2";
    app::LoadingController::OnGameReady.Raise();
    EXPECT_TRUE(FirebaseController::IsReady);
    EXPECT_EQ(backend_->CallCount(kFunction), 0u);
    // Enough frames for the controller's next check to come round; the count of 0 just above shows
    // that the raise itself sent nothing.
    Frames(65);
    ASSERT_EQ(backend_->CallCount(kFunction), 1u);
    EXPECT_THAT(backend_->PayloadsOf(kFunction),
                ElementsAre(R"({"FBid":"player-2","pushToken":"token-abc","gameName":"tarrowin"})"));
    EXPECT_TRUE(log_.Contains("Sending Push Token: " + platform::log::MaskId("token-abc")));
    Frames(3);
    EXPECT_TRUE(log_.Contains("sent push token to server = "));
    // The token never shows in the clear, not even in the backend client's payload line.
    for (const std::string& text : log_.Texts()) {
        EXPECT_EQ(text.find("token-abc"), std::string::npos) << text;
    }
    // Sent once per token reported.
    Frames(3 * 60);
    EXPECT_EQ(backend_->CallCount(kFunction), 1u);
}

TEST_F(FirebaseControllerTest, MissingDependenciesAreLoggedAndNoTokenIsAskedFor) {
    // Without the dependencies the controller never registers with the service, which is why the
    // token reported next is turned down.
    ASSERT_TRUE(push_.AnswerCheck(DependencyStatus::UnavailableMissing));
    EXPECT_EQ(push_.registrations, 0);
    EXPECT_FALSE(push_.ReportToken("token-abc"));
    EXPECT_TRUE(log_.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    // The game is made ready here too, so that the missing token is the one thing left to hold the
    // call back.
    app::LoadingController::OnGameReady.Raise();
    Frames(120);
    EXPECT_EQ(backend_->CallCount(kFunction), 0u);
}

TEST_F(FirebaseControllerTest, AFailedStoreIsOnlyLoggedAndNotRetried) {
    backend_->Handle(kFunction, [](const platform::cloud::CloudInvokeRequest&) {
        return platform::cloud::ScriptedCloudFunctions::FunctionError("no player");
    });
    // The other way round from the first test: the game is ready before the token exists, and the
    // token must still go out.
    app::LoadingController::OnGameReady.Raise();
    ASSERT_TRUE(push_.AnswerCheck(DependencyStatus::Available));
    ASSERT_TRUE(push_.ReportToken("token-abc"));
    Frames(65);
    // The call has gone out by now; these further frames give a retry time to show up, and the
    // count must stay at 1.
    Frames(5 * 60);
    EXPECT_EQ(backend_->CallCount(kFunction), 1u);
    // Both texts have to stand in the same line. The first part is logged after a successful send
    // too, so only the backend's message beside it marks the failure.
    bool logged = false;
    for (const std::string& text : log_.Texts()) {
        logged |= text.find("sent push token to server = ") != std::string::npos &&
                  text.find("no player") != std::string::npos;
    }
    EXPECT_TRUE(logged) << ::testing::PrintToString(log_.Texts());
}

}  // namespace
}  // namespace account
