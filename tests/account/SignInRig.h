/*
 * Gives the sign-in tests a world whose "Main" scene holds the backend client, the sign-in
 * controller and the real prompts, wired to scripted cloud, HTTP, social and device services. The
 * constructor resets the shared statics, subscribes to the events and scripts default answers, but
 * builds no scene; a test adjusts those answers and then calls Start, which loads the scene and
 * runs frames so that queued answers arrive. Components hold plain pointers to the rig's members,
 * so the world is shut down before those members go away.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/FacebookController.h"
#include "app/loading/LoadingController.h"
#include "app/values/ValueAssets.h"
#include "backend/AWS.h"
#include "backend/EventData.h"
#include "backend/GameStatusChecker.h"
#include "devtools/ScriptedPresses.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/device/ScriptedDeviceServices.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/social/ScriptedSocialNetwork.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/SignInScreens.h"

namespace account::testing {

constexpr double kFrame = 1.0 / 60;
// The id a guest sign-in is expected to end up with. The rig does not pass it to the scripted
// device, so the two have to be kept equal by hand.
constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";
// Serves as the key for the scripted picture answer; the request goes to the scripted client, not
// to the network.
constexpr const char* kPicture = "http://127.0.0.1:9/graph/pictures/p1";

inline platform::social::AccessToken FacebookToken(std::string userId) {
    // The members are initialised in the order written, so userId is copied into the token text
    // before it is moved from. "fb-1" gives "token-of-fb-1".
    return {.tokenString = "token-of-" + userId,
            .userId = std::move(userId),
            .permissions = {"public_profile", "email"}};
}

// A scene of the backend client and the sign-in with the game's own prompts, over scripted services
// that outlive its reloads, as the app's do. The statics the sign-in touches are the process's, so the
// rig clears them before and after.
class SignInRig : public ::testing::Test {
  protected:
    // The subscriptions are made before a scene exists, so that events raised during the first
    // load are recorded too.
    SignInRig() {
        ResetStatics();
        // The reset leaves the game marked as down, which would hide the prompt's buttons, so the
        // usual case is switched on again here.
        backend::GameStatusChecker::gameUp = true;
        events_ = backend::AWS::OnEventData.Connect([this](const backend::EventData& event) {
            // Flattens an event to "location/description", such as "Loading/Login_Guest", with a
            // third part only when the second description is present. Tests compare these texts
            // exactly.
            std::string text = event.location + "/" + event.eventDescription;
            if (event.eventDescription2) {
                text += "/" + *event.eventDescription2;
            }
            events.push_back(text);
        });
        initCompletes_ = FacebookController::OnInitComplete.Connect([this] { ++initCompletes; });
        // The profile a Facebook sign-in asks for, and the backend's side of it.
        social.AnswerGraph("me?fields=first_name", platform::social::ScriptedSocialNetwork::GraphOk(
                                                       R"({"first_name":"Ann","id":"fb-1"})"));
        social.AnswerGraph("me?fields=last_name", platform::social::ScriptedSocialNetwork::GraphOk(
                                                      R"({"last_name":"Lee","id":"fb-1"})"));
        social.AnswerGraph(
            "me?fields=picture.type(large)",
            platform::social::ScriptedSocialNetwork::GraphOk(std::string(R"({"picture":{"data":{"url":")") +
                                                             kPicture + R"("}},"id":"fb-1"})"));
        social.AnswerGraph("me?fields=email", platform::social::ScriptedSocialNetwork::GraphOk(
                                                  R"({"email":"ann@example.com","id":"fb-1"})"));
        http.Answer(kPicture, platform::net::HttpResponse::WithStatus(200, "png bytes"));
        cloud->Answer("Korvane_InitCheck", R"({"country":"GB","DBID":"db-1"})");
        // An empty e-mail means that the backend has none, which makes the controller ask Facebook
        // and store the result. Tests of the other path script a different answer.
        cloud->Answer(FacebookController::emailFunction, R"({"email":""})");
        cloud->Answer("Korvane-LeaderboardInfo", "{}");

        // Only registers the builder. It runs when "Main" is loaded, and a reload creates new
        // components over the same services.
        world.RegisterScene("Main", [this](platform::World& scene) { Build(scene); });
    }
    ~SignInRig() override {
        // The world is declared first and would be destroyed last, after the services its
        // components point to. Shutting it down here ends the scene while those services still
        // exist, and resetting the statics afterwards also clears what the shutdown may have left
        // in them.
        world.Shutdown();
        ResetStatics();
    }

    static void ResetStatics() {
        FacebookController::IsInitComplete = false;
        backend::GameStatusChecker::gameUp = false;
        backend::GameStatusChecker::AllowAppleLogin = false;
        backend::GameStatusChecker::AwsQualifier.clear();
    }

    void Build(platform::World& scene) {
        platform::GameObject& canvas = scene.CreateObject("Canvas");
        // Kept in a member that is overwritten on each build, so it describes the latest scene
        // only.
        screens = scenes::BuildSignInScreens(scene, canvas);
        platform::GameObject& systems =
            scene.CreateObject("Systems", nullptr, platform::TransformKind::Plain);
        auto& aws = systems.AddComponent<backend::AWS>();
        aws.preferences = &preferences;
        aws.deviceServices = &device;
        // Ignores the credentials and the text argument and hands out the one shared client, so
        // the calls a test counts survive a reload.
        aws.lambdaClientFactory = [this](backend::AWS::CredentialsSource, const std::string&) {
            return cloud;
        };
        // The three sources are functions rather than values because the id and the token are not
        // known while the scene is being built; the backend client asks when it needs them.
        aws.sources.userId = [] {
            return FacebookController::FBid();
        };
        aws.sources.signedInAsGuestOrApple = [] {
            return FacebookController::UsedGuestLogin() || FacebookController::UsedAppleLogin();
        };
        aws.sources.facebookToken = [] {
            return FacebookController::Token();
        };

        auto& facebook = systems.AddComponent<FacebookController>();
        facebook.loginPromptTemplate = *screens.loginPrompt;
        facebook.logoutPromptTemplate = *screens.logoutPrompt;
        facebook._guestWarningPopup = *screens.guestWarning;
        facebook._facebookAccountWarning = *screens.facebookAccountWarning;
        // Opened prompts go under this layer, which is where Find looks for them.
        facebook.promptParent = *screens.layer;
        facebook._loadingScreen = *screens.upgradeLoadingScreen;
        facebook._profilePic = systems.AddComponent<platform::ui::Image>();
        facebook._firstname = values.firstName();
        facebook._surname = values.surname();
        facebook._email = values.email();
        facebook._gameId = values.userId();
        // Plain pointers to rig members with no ownership passed on; the destructor's shutdown
        // keeps them valid for as long as the components live.
        facebook.preferences = &preferences;
        facebook.deviceServices = &device;
        facebook.social = &social;
        facebook.http = &http;
        ++scenesBuilt;
    }

    // Builds the scene and lets its first answers arrive.
    void Start(int frames = 3) {
        world.LoadSceneNow("Main");
        Frames(frames);
    }
    void Frames(int count = 1) { world.RunFrames(count, kFrame); }

    // Dereferences the lookup without a check, so a scene must have been loaded first.
    FacebookController& Controller() const { return *world.FindObjectOfType<FacebookController>(); }
    // Takes a path relative to the prompt layer: "FBLoginPrompt/LoginBtn" is looked up as
    // "Canvas/Prompts/FBLoginPrompt/LoginBtn". The result is null when nothing is there, which
    // tests use to show that a prompt is closed.
    platform::GameObject* Find(const std::string& path) const {
        return devtools::ButtonTaps::Find(world, "Canvas/Prompts/" + path);
    }
    // Clicks a button of an open prompt; fails the test when it is not there to click.
    void Click(const std::string& path) {
        platform::GameObject* button = Find(path);
        // A failed ASSERT returns from this helper only, so the calling test goes on to its next
        // statement although it is already marked as failed.
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->GetComponent<platform::ui::Button>()->Click()) << path;
    }
    bool FacebookIdentityAttached() const {
        // Checks the instance first, so the question can also be asked while there is no backend
        // client.
        return backend::AWS::Instance &&
               backend::AWS::Instance->Credentials()->HasLogin(backend::AWS::kFacebookProvider);
    }

    // Declared ahead of the scripted services because their initialisers take its main-thread
    // queue, and members are initialised in declaration order. The value assets depend on the
    // preferences in the same way.
    platform::World world;
    platform::MemoryPreferenceStore preferences;
    platform::device::ScriptedDeviceServices device;
    platform::social::ScriptedSocialNetwork social{world.mainThreadQueue()};
    platform::net::ScriptedHttpClient http{world.mainThreadQueue()};
    std::shared_ptr<platform::cloud::ScriptedCloudFunctions> cloud =
        std::make_shared<platform::cloud::ScriptedCloudFunctions>(world.mainThreadQueue());
    app::ValueAssets values{preferences};
    platform::log::Capture log;
    scenes::SignInScreens screens{};

    std::vector<std::string> events;
    int initCompletes = 0;
    int scenesBuilt = 0;

  private:
    // The connections come last, so they are destroyed before the list and the counter that their
    // handlers write to.
    platform::Connection events_;
    platform::Connection initCompletes_;
};

}  // namespace account::testing
