/*
 * Runs the sign-in flow against scripted services and checks what comes out of it: which prompt is
 * open, which id is in use, what was stored and which requests were sent. A typical test scripts
 * answers or stored preferences first, then loads the scene and advances frames, because the
 * services answer through the world's main-thread queue. Presses go through Click, and outcomes
 * are read from the statics, the value assets and the rig's events and initCompletes. Anything the
 * start-up should react to has to be in place before the scene loads.
 */
#include "account/FacebookController.h"

#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/FBLoginPrompt.h"
#include "account/SignInRig.h"

namespace account {
namespace {

using platform::social::LoginResult;
using ::testing::ElementsAre;
using testing::FacebookToken;
using ::testing::HasSubstr;
using testing::kDeviceId;
using testing::kPicture;

class FacebookControllerTest : public testing::SignInRig {};

TEST_F(FacebookControllerTest, FirstStartShowsThePromptWhoseButtonsFollowTheGameStatus) {
    // The rig's constructor has already set this to true, so it is turned off here, before Start,
    // to keep the buttons hidden from the first frame on.
    backend::GameStatusChecker::gameUp = false;
    Start();

    EXPECT_EQ(social.initCalls, 1);
    EXPECT_EQ(social.activations, 1);
    ASSERT_NE(Find("FBLoginPrompt"), nullptr);
    // The controller's own reference must point at the very component that the path lookup
    // reaches, not at a second copy of the prompt.
    EXPECT_EQ(Controller().fbLoginPrompt.get(), Find("FBLoginPrompt")->GetComponent<FBLoginPrompt>());
    EXPECT_EQ(FacebookController::FBid(), "");
    EXPECT_FALSE(FacebookController::IsInitComplete);
    // An open prompt is not a finished sign-in: without a stored kind or a log-in, the id stays
    // empty and nothing is announced until the player chooses.
    EXPECT_EQ(initCompletes, 0);
    EXPECT_TRUE(events.empty());
    // The buttons show only while the game is up; Apple's only when the status also allows it.
    for (const char* button :
         {"FBLoginPrompt/LoginBtn", "FBLoginPrompt/GuestLoginBtn", "FBLoginPrompt/AppleLoginBtn"}) {
        EXPECT_EQ(Find(button), nullptr) << button;
    }
    // Nothing tells the prompt about this change; it picks up the new static while the next frame
    // runs, which is why Frames() comes before the lookups.
    backend::GameStatusChecker::gameUp = true;
    Frames();
    EXPECT_NE(Find("FBLoginPrompt/LoginBtn"), nullptr);
    EXPECT_NE(Find("FBLoginPrompt/GuestLoginBtn"), nullptr);
    EXPECT_EQ(Find("FBLoginPrompt/AppleLoginBtn"), nullptr);
    backend::GameStatusChecker::AllowAppleLogin = true;
    Frames();
    EXPECT_NE(Find("FBLoginPrompt/AppleLoginBtn"), nullptr);
}

// Walks both ways out of the guest warning in one scene. Going back must leave the flow unfinished
// and the prompt usable again, so that the second pass can start from the same guest button.
TEST_F(FacebookControllerTest, GuestButtonWarnsFirstAndTheWarningsOtherButtonsGoBackToThePrompt) {
    Start();
    Click("FBLoginPrompt/GuestLoginBtn");
    Frames();
    Click("GuestWarningPrompt/Dialog/FBLogin");
    Frames();
    EXPECT_EQ(Find("GuestWarningPrompt"), nullptr);
    ASSERT_NE(Find("FBLoginPrompt"), nullptr);
    // Coming back from the warning commits to nothing, so no completion has been counted yet.
    EXPECT_EQ(initCompletes, 0);

    Click("FBLoginPrompt/GuestLoginBtn");
    Frames();
    Click("GuestWarningPrompt/Dialog/GuestLogin");
    Frames();

    EXPECT_EQ(Find("FBLoginPrompt"), nullptr);
    EXPECT_EQ(Find("GuestWarningPrompt"), nullptr);
    // This stored 1 is what lets a later start sign the guest in without a prompt; the Guest row
    // of StoredKindTest begins from it.
    EXPECT_EQ(preferences.GetInt("GuestLogin"), 1);
    // A guest has no account id, so the device's id takes its place, both in the controller and in
    // the value shown to the player.
    EXPECT_EQ(FacebookController::FBid(), kDeviceId);
    EXPECT_EQ(values.userId().Value(), kDeviceId);
    EXPECT_TRUE(FacebookController::IsInitComplete);
    EXPECT_EQ(initCompletes, 1);
    EXPECT_THAT(events, ElementsAre("Loading/Login_Guest"));
    // A guest's backend credentials carry no Facebook log-in.
    EXPECT_FALSE(FacebookIdentityAttached());
}

// Every later start signs in again from what the device remembers, without a prompt.
struct StoredKind {
    // Becomes the last part of the test's name, so it has to be unique among the rows and made of
    // letters, digits or underscores.
    const char* name;
    // Written as it stands to the "GuestLogin" preference, where 1 marks a guest; the next field
    // does the same for "AppleLogin".
    int guest;
    int apple;
    // Whether the social network already reports a log-in when the scene starts. It is independent
    // of the two stored flags, so a row can combine it with either.
    bool facebookLoggedIn;
    // Also decides whether a Facebook identity is expected on the backend credentials: only the id
    // "fb-1" calls for one.
    const char* expectedId;
    const char* expectedEvent;
};

class StoredKindTest : public testing::SignInRig, public ::testing::WithParamInterface<StoredKind> {};

TEST_P(StoredKindTest, StartSignsInFromTheStoredKind) {
    const StoredKind& c = GetParam();
    // Preferences and log-in state are set before Start because the sign-in reads them while
    // starting up.
    preferences.SetInt("GuestLogin", c.guest);
    preferences.SetInt("AppleLogin", c.apple);
    preferences.SetString("AppleUserId", c.apple ? "apple-7" : "");
    if (c.facebookLoggedIn) {
        social.SetLoggedIn(FacebookToken("fb-1"));
    }
    Start();

    EXPECT_EQ(Find("FBLoginPrompt"), nullptr);
    EXPECT_EQ(FacebookController::FBid(), c.expectedId);
    EXPECT_EQ(values.userId().Value(), c.expectedId);
    EXPECT_TRUE(FacebookController::IsInitComplete);
    EXPECT_EQ(initCompletes, 1);
    EXPECT_THAT(events, ElementsAre(c.expectedEvent));
    // Converting to std::string compares the characters rather than two pointers. In the
    // GuestWithFacebookLogIn row the network is logged in but the expected id is the device's, so
    // this expects false: the leftover log-in must not reach the credentials.
    EXPECT_EQ(FacebookIdentityAttached(), std::string(c.expectedId) == "fb-1");
    // Signing in from the stored kind must leave the stored Apple id as it was, or the next start
    // could not use it.
    EXPECT_EQ(preferences.GetString("AppleUserId"), c.apple ? "apple-7" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoredKindTest,
    ::testing::Values(StoredKind{"Guest", 1, 0, false, kDeviceId, "Loading/Login_Guest"},
                      StoredKind{"Apple", 0, 1, false, "apple-7", "Loading/Login_Apple"},
                      StoredKind{"Facebook", 0, 0, true, "fb-1", "Loading/Login_Facebook"},
                      // A merge that failed leaves a Facebook log-in behind; the player is still a guest.
                      StoredKind{"GuestWithFacebookLogIn", 1, 0, true, kDeviceId, "Loading/Login_Guest"}),
    [](const ::testing::TestParamInfo<StoredKind>& kind) { return std::string(kind.param.name); });

// Fixes the order that listeners of OnInitComplete see: the event is raised first, and the flag
// and the shown id follow. A listener that reads either one inside its handler still gets the old
// value.
TEST_F(FacebookControllerTest, FacebookStartAnnouncesSignInBeforeTheIdAndTheFlag) {
    social.SetLoggedIn(FacebookToken("fb-1"));
    // Optionals tell "the event was never raised" apart from "it was raised and the flag was
    // false".
    std::optional<bool> flagWhenRaised;
    std::optional<std::string> shownIdWhenRaised;
    // Declared after the two optionals that its handler writes to, so it is destroyed before them.
    platform::Connection watching = FacebookController::OnInitComplete.Connect([&] {
        flagWhenRaised = FacebookController::IsInitComplete;
        shownIdWhenRaised = values.userId().Value();
    });
    // Loads the scene directly because Start would run three frames by default, and this check is
    // about what has happened after exactly two.
    world.LoadSceneNow("Main");
    // Start asks for the initialisation, whose answer comes in the next frame: the whole sign-in
    // happens in that one step.
    Frames(2);
    // Has to be fatal, since the next lines dereference the optionals.
    ASSERT_TRUE(flagWhenRaised.has_value());
    EXPECT_FALSE(*flagWhenRaised);
    EXPECT_EQ(*shownIdWhenRaised, "");
    EXPECT_TRUE(FacebookController::IsInitComplete);
    EXPECT_EQ(values.userId().Value(), "fb-1");

    // Gives the backend and profile answers time to arrive, which the sign-in itself did not wait
    // for.
    Frames(3);
    // The backend had no e-mail, so Facebook's is shown and stored; the profile fills the values.
    EXPECT_THAT(
        cloud->PayloadsOf(FacebookController::emailFunction),
        ElementsAre(R"({"FBid":"fb-1","operation":"get","arg":null,"gameName":"tarrowin"})",
                    R"({"FBid":"fb-1","operation":"set","arg":"ann@example.com","gameName":"tarrowin"})"));
    EXPECT_EQ(values.email().Value(), "ann@example.com");
    EXPECT_EQ(values.firstName().Value(), "Ann");
    EXPECT_EQ(values.surname().Value(), "Lee");
    EXPECT_EQ(Controller().photoURL, kPicture);
    EXPECT_EQ(Controller()._profilePic->sprite, kPicture);
    // One request only: showing the picture must not download it twice.
    EXPECT_EQ(http.CountRequestsTo(kPicture), 1u);
    EXPECT_TRUE(FacebookIdentityAttached());
    EXPECT_EQ(backend::AWS::Instance->Credentials()->Logins().at(backend::AWS::kFacebookProvider),
              "token-of-fb-1");
}

TEST_F(FacebookControllerTest, EmailChecksWaitForTheServerInitCheck) {
    social.SetLoggedIn(FacebookToken("fb-1"));
    // Held before the scene loads, so that the init check is sent but stays unanswered through the
    // next four frames.
    cloud->SetHolding(true);
    Start(4);
    // The backend knows the player only once the init check has answered.
    EXPECT_EQ(cloud->CallCount("Korvane_InitCheck"), 1u);
    EXPECT_EQ(cloud->CallCount(FacebookController::emailFunction), 0u);
    // Holding is already off when the e-mail calls go out, so only the init check needs releasing.
    cloud->SetHolding(false);
    cloud->ReleaseHeld();
    Frames(3);
    // One "get" and one "set": the rig answers the get with an empty e-mail, so the one from
    // Facebook is stored afterwards.
    EXPECT_EQ(cloud->CallCount(FacebookController::emailFunction), 2u);
    EXPECT_EQ(values.email().Value(), "ann@example.com");
}

TEST_F(FacebookControllerTest, StoredEmailWinsAndFailedProfileRequestsLeaveTheValues) {
    // Replaces the rig's empty answer, which turns off the fallback to Facebook's e-mail.
    cloud->Answer(FacebookController::emailFunction, R"({"email":"kept@example.com"})");
    social.AnswerGraph("me?fields=first_name", platform::social::GraphResult::Failed("graph is down"));
    // A successful answer without a picture in it, as opposed to the failed request above; both
    // must leave their value alone.
    social.AnswerGraph("me?fields=picture.type(large)",
                       platform::social::ScriptedSocialNetwork::GraphOk(R"({"id":"fb-1"})"));
    // A recognisable earlier value, so that a failed request that blanked the name would show up.
    values.firstName().SetNewValue("Before");
    social.SetLoggedIn(FacebookToken("fb-1"));
    Start(4);

    EXPECT_EQ(values.email().Value(), "kept@example.com");
    // Only the "get": an e-mail the backend already holds is not written back.
    EXPECT_EQ(cloud->CallCount(FacebookController::emailFunction), 1u);
    EXPECT_THAT(social.graphQueries, ::testing::Not(::testing::Contains("me?fields=email")));
    EXPECT_EQ(values.firstName().Value(), "Before");
    EXPECT_EQ(values.surname().Value(), "Lee");
    EXPECT_EQ(Controller().photoURL, "");
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "graph is down"));
    // Profile failures are logged but do not hold up the sign-in.
    EXPECT_TRUE(FacebookController::IsInitComplete);
}

TEST_F(FacebookControllerTest, FacebookButtonShowsFailuresKeepsThePromptOnCancelAndSignsInOnce) {
    preferences.SetInt("GuestLogin", 0);
    Start();
    // The answer must be scripted before the click, because the click is what asks for the log-in.
    social.AnswerNextLogin(LoginResult::Failed("network down"));
    Click("FBLoginPrompt/LoginBtn");
    Frames(2);
    platform::GameObject* error = Find("FBLoginPrompt/ErrorText");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetComponent<platform::ui::Text>()->text, FacebookController::kLoginFailedText);

    social.AnswerNextLogin(LoginResult::Cancelled());
    Click("FBLoginPrompt/LoginBtn");
    // Looked up before a frame has run, so the press itself must take the old error away rather
    // than the answer that follows.
    EXPECT_EQ(Find("FBLoginPrompt/ErrorText"), nullptr);
    Frames(2);
    EXPECT_NE(Find("FBLoginPrompt"), nullptr);
    EXPECT_EQ(initCompletes, 0);

    social.AnswerNextLogin(LoginResult::Succeeded(FacebookToken("fb-1")));
    Click("FBLoginPrompt/LoginBtn");
    // A second press while the log-in is under way asks for nothing more.
    Click("FBLoginPrompt/LoginBtn");
    Frames(2);
    // The failed, the cancelled and the successful attempt make three; the extra press adds none.
    EXPECT_EQ(social.logins.size(), 3u);
    EXPECT_THAT(social.logins.back(), ElementsAre("public_profile", "email"));
    EXPECT_EQ(Find("FBLoginPrompt"), nullptr);
    EXPECT_EQ(initCompletes, 1);
    EXPECT_EQ(FacebookController::FBid(), "fb-1");
    EXPECT_EQ(preferences.GetInt("GuestLogin", -1), 0);
    // The default of -1 would show up if the key were missing. This test never writes AppleLogin,
    // so reading 0 means that the code under test stored it.
    EXPECT_EQ(preferences.GetInt("AppleLogin", -1), 0);
    EXPECT_THAT(events, ElementsAre("Loading/Login_Facebook"));
}

TEST_F(FacebookControllerTest, SdkThatNeverInitialisesLeavesTheGameWaiting) {
    // Without an initialised SDK there is neither a prompt nor a completion nor an activation,
    // only a logged error.
    social.initialises = false;
    Start();
    EXPECT_EQ(Find("FBLoginPrompt"), nullptr);
    EXPECT_FALSE(FacebookController::IsInitComplete);
    EXPECT_EQ(social.activations, 0);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "failed to initialise"));
}

TEST_F(FacebookControllerTest, CoveringScreensOfTheSdkFreezeGameTime) {
    Start();
    social.SetGameShown(false);
    // The change of visibility takes effect when the next frame runs, so the time scale is read
    // after one.
    Frames();
    EXPECT_EQ(world.time().timeScale(), 0);
    social.SetGameShown(true);
    Frames();
    EXPECT_EQ(world.time().timeScale(), 1);
}

TEST_F(FacebookControllerTest, LeaderboardNameIsTheFirstNameAndTheSurnamesInitial) {
    struct Case {
        const char* firstName;
        const char* surname;
        const char* photo;
        bool guest;
        // No value means that nothing may be sent for this case.
        std::optional<std::string> expectedName;
    };
    // A name goes out only when first name, surname and photo are all filled in and the player is
    // not a guest. The surname is cut to its first character: "Øster" gives "Ø", which is two
    // bytes in UTF-8.
    const std::vector<Case> cases = {
        {"Ann", "Lee", kPicture, false, "Ann L"},   {"Ann", "L", kPicture, false, "Ann L"},
        {"Zoë", "Øster", kPicture, false, "Zoë Ø"},  // a character, not a byte
        {"Ann", "", kPicture, false, std::nullopt}, {"", "Lee", kPicture, false, std::nullopt},
        {"Ann", "Lee", "", false, std::nullopt},    {"Ann", "Lee", kPicture, true, std::nullopt},
    };
    social.SetLoggedIn(FacebookToken("fb-1"));
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstName) + " / " + c.surname + " / " + c.photo +
                     (c.guest ? " / guest" : ""));
        // Forgets the sign-in's calls and those of the case before, so that the count below covers
        // this case alone.
        cloud->ClearCalls();
        // Changed after the Facebook sign-in, so the guest case shows that the preference is
        // looked at when the game becomes ready, not only at start.
        preferences.SetInt("GuestLogin", c.guest ? 1 : 0);
        values.firstName().SetNewValue(c.firstName);
        values.surname().SetNewValue(c.surname);
        Controller().photoURL = c.photo;
        app::LoadingController::OnGameReady.Raise();

        // No frame is run after the event, so the request has to be sent while the event is being
        // raised.
        const std::vector<std::string> sent = cloud->PayloadsOf("Korvane-LeaderboardInfo");
        if (!c.expectedName) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], R"({"FBid":"fb-1","Name":")" + *c.expectedName + R"(","ProfileURL":")" + kPicture +
                               R"(","gameName":"tarrowin"})");
        EXPECT_TRUE(log.Contains("LB - " + *c.expectedName));
    }
}

}  // namespace
}  // namespace account
