/*
 * Follows messages from the backend's answer to the pop-up on screen and back to the seen notice.
 * A MessagingRig scripts the answer, entering the lobby makes the message layer poll, and after a
 * few frames the tests read the pop-ups, payloads, opened addresses and recorded events. Polls and
 * seen notices go to the same cloud function and differ by their payload. A repeated poll also
 * needs enough game time since the previous one, which tests let pass with Wait.
 */
#include "promotions/Messaging.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loading/LoadingController.h"
#include "app/navigation/UiStateMachine.h"
#include "backend/AWS.h"
#include "platform/cloud/ScriptedCloudFunctions.h"
#include "platform/device/ScriptedDeviceServices.h"
#include "platform/display/Screen.h"
#include "platform/engine/StateMachine.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/ScriptedHttpClient.h"
#include "platform/storage/MemoryPreferenceStore.h"
#include "platform/ui/LayoutCheck.h"
#include "scenes/MessageScreens.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenLayoutRules.h"
#include "scenes/ScreenParts.h"

namespace promotions {
namespace {

using Json = nlohmann::json;
constexpr const char* kFunction = "Framework-Messages";
constexpr const char* kPicture = "http://127.0.0.1:8123/pictures/spring.png";

Json Fullscreen(int id, std::string body, Json buttons = Json::array(), std::string image = "") {
    return {{"id", id},     {"type", "fullscreen"}, {"title", "Title " + std::to_string(id)},
            {"body", body}, {"imageURL", image},    {"buttons", std::move(buttons)}};
}
Json Toast(int id) {
    return {{"id", id},        {"type", "toast"}, {"title", "Toast " + std::to_string(id)},
            {"body", "Hello"}, {"imageURL", ""},  {"buttons", Json::array()}};
}

// A lobby and one other screen on a screen machine, with the message layer over them, a scripted
// backend, network and device.
class MessagingRig {
  public:
    // The machine gets no initial state here; tests enter the lobby themselves once the answer is
    // scripted.
    MessagingRig() {
        world.AddSystem<platform::display::Screen>();
        world.BeginActivationBatch();
        platform::GameObject& systems =
            world.CreateObject("Systems", nullptr, platform::TransformKind::Plain);
        aws = &systems.AddComponent<backend::AWS>();
        aws->IdentityPoolId = "eu-west-2:pool";
        aws->preferences = &preferences;
        aws->lambdaClientFactory = [this](backend::AWS::CredentialsSource, const std::string&) {
            return functions;
        };
        // Looks at the member on each call, so a test can clear userId to play the time before the
        // sign-in and fill it later.
        aws->sources.userId = [this] {
            return userId;
        };
        events = backend::AWS::OnEventData.Connect([this](const backend::EventData& event) {
            recorded.push_back(event.eventDescription + " " + event.eventDescription2.value_or(""));
        });
        canvas = &scenes::CreateCanvas(world, "Canvas");
        platform::GameObject& screens = scenes::CreateFullScreen(world, "Screens", *canvas);
        machine = &screens.AddComponent<app::UiStateMachine>();
        lobby = &scenes::CreateScreenState(world, "Menu", screens, "");
        other = &scenes::CreateScreenState(world, "Settings", screens, "Settings");
        messaging = &scenes::BuildMessages(world, *canvas, *machine, lobby->gameObject(), &http, &device);
        messaging->pictureReceived = [](const std::string&, const std::string&) {
            return true;
        };
        world.EndActivationBatch();
        Frames();
    }

    void Frames(int count = 3) { world.RunFrames(count, 1.0 / 60.0); }
    // Game time runs at most a third of a second a frame.
    void Wait(double seconds) { world.RunFrames(static_cast<int>(seconds * 3) + 1, 1.0 / 3.0); }
    void Answer(int lastSeen, Json global) {
        functions->Answer(
            kFunction,
            Json{{"lastSeenMessageId", lastSeen}, {"personal", Json::array()}, {"global", global}}.dump());
    }
    void EnterLobby() {
        lobby->Enter();
        Frames();
    }

    std::vector<Json> Polls() const { return Payloads(false); }
    std::vector<Json> SeenNotices() const { return Payloads(true); }
    // A payload with lastSeenMessageID is a seen notice, and one without it is a poll. The key
    // ends in a capital D here, unlike lastSeenMessageId in the answers; with the wrong spelling,
    // notices would be counted as polls.
    std::vector<Json> Payloads(bool seen) const {
        std::vector<Json> found;
        for (const std::string& text : functions->PayloadsOf(kFunction)) {
            Json payload = Json::parse(text);
            if (payload.contains("lastSeenMessageID") == seen) {
                found.push_back(payload);
            }
        }
        return found;
    }
    // The pop-ups on screen, by name.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (const auto& child : messaging->gameObject().children()) {
            if (child->activeInHierarchy()) {
                names.push_back(child->name());
            }
        }
        return names;
    }
    // Takes the first child that has a MessagePopup, active or not, and returns null if there is
    // none, so a test may dereference it only after a message has come up.
    MessagePopup* Popup() const {
        for (const auto& child : messaging->gameObject().children()) {
            if (auto* popup = child->GetComponent<MessagePopup>()) {
                return popup;
            }
        }
        return nullptr;
    }

    platform::MemoryPreferenceStore preferences;
    platform::log::Capture log;
    platform::World world;
    std::shared_ptr<platform::cloud::ScriptedCloudFunctions> functions =
        std::make_shared<platform::cloud::ScriptedCloudFunctions>(world.mainThreadQueue());
    platform::net::ScriptedHttpClient http{world.mainThreadQueue()};
    platform::device::ScriptedDeviceServices device;
    std::string userId = "player-1";
    std::vector<std::string> recorded;
    // Declared after recorded, which its callback appends to, so that it is destroyed first.
    platform::Connection events;

    backend::AWS* aws = nullptr;
    platform::GameObject* canvas = nullptr;
    app::UiStateMachine* machine = nullptr;
    platform::State* lobby = nullptr;
    platform::State* other = nullptr;
    Messaging* messaging = nullptr;
};

// With 10 as the last seen id, 9 is dropped and 11, 12 and 14 are candidates. Full-screen 14 wins
// over the toast and over full-screen 11, and the single notice with 14 covers the two that were
// passed over.
TEST(MessagingTest, TheNewestFullScreenMessageIsShownAndMarksEveryOlderOneSeen) {
    MessagingRig rig;
    rig.Answer(10, Json::array({Fullscreen(11, "old news"), Toast(12), Fullscreen(14, "Spring is here"),
                                Fullscreen(9, "seen long ago")}));
    rig.EnterLobby();
    ASSERT_EQ(rig.Polls().size(), 1u);
    EXPECT_EQ(rig.Polls()[0], (Json{{"gameName", "tarrowin"}, {"UID", "player-1"}}));
    EXPECT_EQ(rig.Shown(), std::vector<std::string>{"FullScreenMessage(Clone)"});
    EXPECT_EQ(rig.Popup()->_messageID, 14);
    EXPECT_EQ(rig.Popup()->_body->text, "Spring is here");
    ASSERT_EQ(rig.SeenNotices().size(), 1u);
    EXPECT_EQ(rig.SeenNotices()[0]["lastSeenMessageID"], 14);

    // The backend has moved the last-seen id: nothing older comes again.
    rig.Popup()->_closeButton->Click();
    rig.Frames();
    rig.Answer(14, Json::array({Fullscreen(11, "old news"), Toast(12), Fullscreen(14, "Spring is here")}));
    // Goes past the least time between polls, so the second visit asks again. Moving to the other
    // screen first makes EnterLobby a new entry.
    rig.Wait(301);
    rig.other->Enter();
    rig.EnterLobby();
    EXPECT_EQ(rig.Polls().size(), 2u);
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_EQ(rig.SeenNotices().size(), 1u);
}

// Toasts are taken by id, not by place in the list: 12 comes before 13 although it is listed
// second. The notice stops at 12, which leaves 13 unseen for a later poll. The inbox entry plays
// no part, although its id is the highest.
TEST(MessagingTest, ToastsComeOldestFirstOnePerPoll) {
    MessagingRig rig;
    rig.Answer(10, Json::array({Toast(13), Toast(12), {{"id", 20}, {"type", "inbox"}, {"body", "x"}}}));
    rig.EnterLobby();
    EXPECT_EQ(rig.Shown(), std::vector<std::string>{"Toast(Clone)"});
    EXPECT_EQ(rig.Popup()->_title->text, "Toast 12");
    EXPECT_EQ(rig.SeenNotices().back()["lastSeenMessageID"], 12);
}

TEST(MessagingTest, OnlyInboxMessagesOrNoneShowNothing) {
    MessagingRig rig;
    // Id 20 is new but of a type that gets no pop-up, and toast 4 is older than the last seen 10.
    // No notice is sent, so the last-seen id does not move past the inbox message.
    rig.Answer(10, Json::array({{{"id", 20}, {"type", "inbox"}, {"body", "x"}}, Toast(4)}));
    rig.EnterLobby();
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_TRUE(rig.SeenNotices().empty());
}

// The picture itself is the button: clicking it opens the link of the image entry, while the
// primary entry's link goes unused. The click also records the link and closes the pop-up.
TEST(MessagingTest, APictureOnlyMessageActsThroughItsPictureWithItsImageButton) {
    MessagingRig rig;
    rig.http.Answer(kPicture, platform::net::HttpResponse::WithStatus(200, "png"));
    rig.Answer(0, Json::array({Fullscreen(
                      3, "",
                      Json::array({{{"type", "primary"}, {"text", "Ignored"}, {"link", "https://a.example/"}},
                                   {{"type", "image"}, {"text", ""}, {"link", "https://b.example/spring"}}}),
                      kPicture)}));
    rig.EnterLobby();
    ASSERT_EQ(rig.Shown(), std::vector<std::string>{"FullScreenImage(Clone)"});
    MessagePopup& popup = *rig.Popup();
    EXPECT_EQ(popup._image->sprite, kPicture);
    ASSERT_TRUE(popup._image->gameObject().GetComponent<platform::ui::Button>()->Click());
    rig.Frames();
    EXPECT_EQ(rig.device.openedAddresses, std::vector<std::string>{"https://b.example/spring"});
    EXPECT_EQ(rig.recorded, std::vector<std::string>{"Link_Clicked https://b.example/spring"});
    EXPECT_TRUE(rig.Shown().empty());
}

// Clicking the first button opens nothing and records nothing. The second one is there to show
// that each type gets its own kind of button and that list order is kept.
TEST(MessagingTest, AButtonWithoutALinkOnlyCloses) {
    MessagingRig rig;
    rig.Answer(
        0, Json::array({Fullscreen(
               5, "Text",
               Json::array({{{"type", "primary"}, {"text", "Play now"}, {"link", ""}},
                            {{"type", "secondary"}, {"text", "Visit"}, {"link", "https://c.example/"}}}))}));
    rig.EnterLobby();
    platform::GameObject& buttons = *rig.Popup()->_buttonPanel;
    ASSERT_EQ(buttons.children().size(), 2u);
    EXPECT_EQ(buttons.children()[0]->name(), "PrimaryButton(Clone)");
    EXPECT_EQ(buttons.children()[1]->name(), "SecondaryButton(Clone)");
    EXPECT_EQ(buttons.children()[0]->GetComponentInChildren<platform::ui::Text>()->text, "Play now");
    EXPECT_EQ(platform::ui::Describe(platform::ui::CheckLayout(rig.world, scenes::ScreenLayoutRules())), "");
    ASSERT_TRUE(buttons.children()[0]->GetComponent<platform::ui::Button>()->Click());
    rig.Frames();
    EXPECT_TRUE(rig.device.openedAddresses.empty());
    EXPECT_TRUE(rig.recorded.empty());
    EXPECT_TRUE(rig.Shown().empty());
}

// A returning player's lobby is the first screen, entered before the sign-in has finished.
TEST(MessagingTest, TheLobbyShownBeforeTheSignInIsPolledOnceTheGameIsReady) {
    MessagingRig rig;
    rig.userId.clear();
    rig.Answer(0, Json::array({Toast(3)}));
    rig.EnterLobby();
    // Without a player id the visit sends nothing. OnGameReady then makes up for it while the
    // lobby is still the current screen, with no second entry.
    EXPECT_TRUE(rig.Polls().empty());
    rig.userId = "player-1";
    app::LoadingController::OnGameReady.Raise();
    rig.Frames();
    EXPECT_EQ(rig.Polls().size(), 1u);
    EXPECT_EQ(rig.Shown(), std::vector<std::string>{"Toast(Clone)"});
}

TEST(MessagingTest, TheLobbyIsPolledAtMostOnceInTheLeastTimeBetweenPolls) {
    MessagingRig rig;
    rig.userId.clear();
    rig.Answer(0, Json::array());
    rig.EnterLobby();
    EXPECT_TRUE(rig.Polls().empty()) << "no player yet";
    rig.userId = "player-1";
    // The visit without a player did not use up the interval, so this one polls at once. The visit
    // about 100 seconds later is too early; after 201 more, some 301 seconds since that poll, the
    // second goes out.
    rig.other->Enter();
    rig.EnterLobby();
    rig.other->Enter();
    rig.Wait(100);
    rig.EnterLobby();
    EXPECT_EQ(rig.Polls().size(), 1u);
    rig.other->Enter();
    rig.Wait(201);
    rig.EnterLobby();
    EXPECT_EQ(rig.Polls().size(), 2u);
}

TEST(MessagingTest, AMessageWaitsForTheLobbyAndOneWhosePictureFailsIsNeitherShownNorSeen) {
    MessagingRig rig;
    // Holding the answer lets the player leave while the poll is under way, so the toast arrives
    // with another screen up. It is neither shown nor reported seen until the lobby is entered
    // again.
    rig.functions->SetHolding(true);
    rig.Answer(0, Json::array({Toast(7)}));
    rig.EnterLobby();
    rig.other->Enter();
    rig.functions->ReleaseHeld();
    rig.Frames();
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_TRUE(rig.SeenNotices().empty());
    rig.functions->SetHolding(false);
    rig.EnterLobby();
    EXPECT_EQ(rig.Shown(), std::vector<std::string>{"Toast(Clone)"});
    EXPECT_EQ(rig.SeenNotices().size(), 1u);

    // No answer is scripted for the picture, so its download fails. A notice here would mark a
    // message as seen that never appeared.
    MessagingRig failing;
    failing.Answer(0, Json::array({Fullscreen(8, "", Json::array(), kPicture)}));
    failing.EnterLobby();
    EXPECT_TRUE(failing.Shown().empty());
    EXPECT_TRUE(failing.SeenNotices().empty());
    EXPECT_TRUE(failing.log.Contains("Messages - the picture"));
}

}  // namespace
}  // namespace promotions
