/*
 * Plays a guest's upgrade to a Facebook account, and a Facebook player's sign-out, by pressing the
 * prompts' buttons against a scripted log-in and a scripted backend. An upgrade runs from
 * LoginToggle through the guest warning and the log-in to the account check; its answer leads
 * either straight to the merge or to a dialog where the player chooses. Results are read from the
 * stored flags, the static FBid, the count of scenes built and the recorded events. Answers have
 * to be scripted before the click that sets off the call, and frames have to run before its
 * outcome can be read.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/FacebookController.h"
#include "account/SignInRig.h"

namespace account {
namespace {

using platform::cloud::ScriptedCloudFunctions;
using platform::social::LoginResult;
using ::testing::ElementsAre;
using testing::FacebookToken;
using testing::kDeviceId;

constexpr const char* kCheck = "Korvane-dev-CheckForFBAccount";
constexpr const char* kMerge = "Korvane-dev-GuestToFacebookLogin";

// A guest on the settings screen, about to upgrade to Facebook account "fb-9".
class AccountSwitchTest : public testing::SignInRig {
  protected:
    // The guest flag is stored before Start, so that the scene comes up with a guest. The events
    // of that start are dropped, since the tests compare the whole list with ElementsAre. The fb-9
    // answer holds for the upgrade unless a test puts another one in with AnswerNextLogin.
    AccountSwitchTest() {
        preferences.SetInt("GuestLogin", 1);
        Start();
        events.clear();
        social.loginAnswer = LoginResult::Succeeded(FacebookToken("fb-9"));
    }

    // Runs just one Frames() after the click, which leaves the upgrade under way: a test can still
    // look at the loading screen and then run the frames that finish it.
    void StartUpgrade() {
        Controller().LoginToggle();
        Click("GuestWarningPrompt/Dialog/FBLogin");
        Frames();
    }
    bool Upgrading() const { return screens.upgradeLoadingScreen->activeSelf(); }
};

TEST_F(AccountSwitchTest, UpgradeWithoutAnAccountMergesTheGuestAndReloadsAsFacebook) {
    cloud->Answer(kCheck, R"({"accountFound":false})");
    cloud->Answer(kMerge, "{}");
    StartUpgrade();
    EXPECT_EQ(Find("GuestWarningPrompt"), nullptr);
    EXPECT_TRUE(Upgrading());
    Frames(4);

    // Payloads are compared as whole strings, so the order of the fields counts too. The check
    // names the Facebook account alone, while the merge pairs it with the device id the guest has
    // been playing under.
    EXPECT_THAT(cloud->PayloadsOf(kCheck),
                ElementsAre(R"({"FBid":"fb-9","guest":false,"gameName":"tarrowin"})"));
    EXPECT_THAT(cloud->PayloadsOf(kMerge),
                ElementsAre(std::string(R"({"guestID":")") + kDeviceId +
                            R"(","FBid":"fb-9","isAuthenticatedLogin":true,"gameName":"tarrowin"})"));
    // Start built the first scene and the reload after the merge the second; an upgrade that fails
    // stays at 1.
    EXPECT_EQ(scenesBuilt, 2);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(preferences.GetInt("GuestLogin", -1), 0);
    EXPECT_EQ(FacebookController::FBid(), "fb-9");
    EXPECT_EQ(values.userId().Value(), "fb-9");
    EXPECT_FALSE(Upgrading());
    EXPECT_TRUE(FacebookIdentityAttached());
    EXPECT_THAT(events, ElementsAre("Login/Login_Facebook/Settings", "Loading/Login_Facebook"));
}

// With an account already on the backend the player chooses: switch to it (the Facebook and the Apple
// button) or stay a guest.
class ExistingAccountTest : public AccountSwitchTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExistingAccountTest, ExistingAccountOffersSwitchingOrStayingAGuest) {
    const std::string button = GetParam();
    // The expectations at the end follow from this flag. FBLogin and AppleLogin make it true,
    // hence a stored 0 and the id fb-9; GuestLogin makes it false, hence 1 and the device id.
    const bool switches = button != "GuestLogin";
    cloud->Answer(kCheck, R"({"accountFound":true})");
    StartUpgrade();
    Frames(2);
    EXPECT_FALSE(Upgrading());
    platform::GameObject* dialog = Find("FacebookAccountWarning/Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_THAT(events, ElementsAre("Login/Login_Facebook/Settings"));
    // An account that was found stops the flow at the dialog, so no merge may have gone out by
    // now.
    EXPECT_EQ(cloud->CallCount(kMerge), 0u);
    // The check named the Facebook account under the guest's identity, which showed its token for it.
    EXPECT_TRUE(FacebookIdentityAttached());

    platform::GameObject* pressed = dialog->FindChild(button);
    ASSERT_NE(pressed, nullptr);
    // The Apple button is hidden on this platform, but bound all the same.
    pressed->SetActive(true);
    ASSERT_TRUE(pressed->GetComponent<platform::ui::Button>()->Click());
    Frames(2);

    // Staying a guest reloads the scene as well, so the count is 2 for each of the three buttons;
    // what differs is who is signed in afterwards.
    EXPECT_EQ(scenesBuilt, 2);
    EXPECT_EQ(social.IsLoggedIn(), switches);
    EXPECT_EQ(preferences.GetInt("GuestLogin"), switches ? 0 : 1);
    EXPECT_EQ(FacebookController::FBid(), switches ? "fb-9" : kDeviceId);
    EXPECT_TRUE(FacebookController::IsInitComplete);
    EXPECT_THAT(events, ElementsAre("Login/Login_Facebook/Settings",
                                    switches ? "Loading/Login_Facebook" : "Loading/Login_Guest"));
}

// These are the names of child objects of the dialog, looked up with FindChild, so a renamed
// button has to be renamed here too.
INSTANTIATE_TEST_SUITE_P(Buttons, ExistingAccountTest,
                         ::testing::Values("FBLogin", "AppleLogin", "GuestLogin"));

TEST_F(AccountSwitchTest, FailedUpgradeLeavesAGuestWithoutAMessage) {
    // One row per point at which an upgrade can break off. Calls behind that point still get a
    // good answer, so that the named failure alone decides the outcome.
    struct Case {
        const char* name;
        LoginResult login;
        ScriptedCloudFunctions::Handler check;
        ScriptedCloudFunctions::Handler merge;
    };
    // The handler keeps only the pointer, not a copy of the text. That works because the rows pass
    // string literals, which live as long as the program; the buffer of a temporary string would
    // be gone by the time of the call.
    auto answer = [](const char* payload) {
        return [payload](const platform::cloud::CloudInvokeRequest&) {
            return ScriptedCloudFunctions::Ok(payload);
        };
    };
    auto fail = [](const platform::cloud::CloudInvokeRequest&) {
        return ScriptedCloudFunctions::FunctionError("backend says no");
    };
    const std::vector<Case> cases = {
        {"cancelled log-in", LoginResult::Cancelled(), answer(R"({"accountFound":false})"), answer("{}")},
        {"failed log-in", LoginResult::Failed("no network"), answer(R"({"accountFound":false})"),
         answer("{}")},
        {"failed account check", LoginResult::Succeeded(FacebookToken("fb-9")), fail, answer("{}")},
        {"failed merge", LoginResult::Succeeded(FacebookToken("fb-9")), answer(R"({"accountFound":false})"),
         fail},
    };
    // The rows share one scene, so each pass also shows that the failure before it left the guest
    // able to start another upgrade.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        social.AnswerNextLogin(c.login);
        cloud->Handle(kCheck, c.check);
        cloud->Handle(kMerge, c.merge);
        StartUpgrade();
        Frames(4);
        EXPECT_FALSE(Upgrading());
        // Still the scene built by Start: not one of the passes so far may have reloaded it.
        EXPECT_EQ(scenesBuilt, 1);
        EXPECT_EQ(preferences.GetInt("GuestLogin"), 1);
        EXPECT_EQ(FacebookController::FBid(), kDeviceId);
        EXPECT_EQ(Find("GuestWarningPrompt"), nullptr);
        EXPECT_EQ(Find("FacebookAccountWarning"), nullptr);
    }
}

class SignOutTest : public testing::SignInRig {};

TEST_F(SignOutTest, FacebookPlayerSignsOutToThePrompt) {
    // Planted so that the sign-out has something to clear. Afterwards an empty string must be
    // stored; a key that was merely missing would read as "unset".
    preferences.SetString("AppleName", "Left over");
    social.SetLoggedIn(FacebookToken("fb-1"));
    Start();
    Controller().LoginToggle();
    Click("LogoutPrompt/Dialog/CancelButton");
    Frames();
    EXPECT_EQ(Find("LogoutPrompt"), nullptr);
    EXPECT_EQ(social.logOuts, 0);

    // The cancelled prompt has to open a second time, and only its log-out button may end the
    // session.
    Controller().LoginToggle();
    Click("LogoutPrompt/Dialog/LogoutButton");
    Frames(3);

    EXPECT_EQ(scenesBuilt, 2);
    EXPECT_EQ(social.logOuts, 1);
    EXPECT_FALSE(social.IsLoggedIn());
    EXPECT_EQ(preferences.GetString("AppleName", "unset"), "");
    EXPECT_EQ(preferences.GetInt("GuestLogin", -1), 0);
    EXPECT_EQ(preferences.GetInt("AppleLogin", -1), 0);
    // With the guest flag at 0 and nobody logged in, the rebuilt scene asks for a log-in and has
    // no id yet.
    EXPECT_NE(Find("FBLoginPrompt"), nullptr);
    EXPECT_EQ(FacebookController::FBid(), "");
    EXPECT_FALSE(FacebookController::IsInitComplete);
    EXPECT_FALSE(FacebookIdentityAttached());
}

// The backend knows a Facebook player only once the init check has answered for it: after a sign-out
// the last scene's answered check must not let a new player's e-mail check go out first.
TEST_F(SignOutTest, ANewPlayersEmailCheckAfterASignOutWaitsForItsOwnInitCheck) {
    social.SetLoggedIn(FacebookToken("fb-1"));
    Start();
    // The first player's check must have been answered, or there would be no old result for the
    // next player to pick up.
    ASSERT_TRUE(backend::AWS::userInitChecksComplete);
    Controller().LoginToggle();
    Click("LogoutPrompt/Dialog/LogoutButton");
    Frames(3);
    ASSERT_EQ(scenesBuilt, 2);

    // The earlier calls are cleared so that the counts below belong to fb-2 alone. With answers
    // held, the init check goes out but stays open, and the e-mail count has to stay at 0
    // meanwhile.
    cloud->ClearCalls();
    cloud->SetHolding(true);
    social.AnswerNextLogin(LoginResult::Succeeded(FacebookToken("fb-2")));
    Click("FBLoginPrompt/LoginBtn");
    Frames(3);
    EXPECT_EQ(FacebookController::FBid(), "fb-2");
    EXPECT_EQ(cloud->CallCount("Korvane_InitCheck"), 1u);
    EXPECT_EQ(cloud->CallCount(FacebookController::emailFunction), 0u);

    // Once the held init check is answered, the e-mail function may be called: its count goes from
    // 0 to 2.
    cloud->SetHolding(false);
    cloud->ReleaseHeld();
    Frames(3);
    EXPECT_EQ(cloud->CallCount(FacebookController::emailFunction), 2u);
}

}  // namespace
}  // namespace account
