/*
 * Checks how the free-tokens screen completes its three kinds of task: a link claimed from the
 * backend, a rating kept on the device and an invite that follows the referral state. The fixture
 * registers a scene that builds the screen, and a test has to call Start before it touches the
 * manager or a task. Claims go to a scripted cloud function, and the wallet event shows what was
 * paid. The readiness and referral flags are statics, so the fixture sets them up front and puts
 * them back afterwards.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/NewReferralsCheck.h"
#include "account/SignInRig.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "app/loading/LoadingController.h"
#include "promotions/FreeTokenManager.h"
#include "scenes/ScreenParts.h"

namespace promotions {
namespace {

using platform::cloud::ScriptedCloudFunctions;
using ::testing::ElementsAre;

constexpr const char* kClaim = "Korvane_live_achievementCompleteClaim";
constexpr const char* kPage = "https://tarrowin.example/community";

// The free-tokens screen of a guest, with a link task, the rating task and the invite task.
class FreeTokenManagerTest : public account::testing::SignInRig {
  protected:
    FreeTokenManagerTest() {
        account::NewReferralsCheck::usedCode = false;
        // SetUpScreen leaves the tasks untouched while this is false, so it has to be true for the
        // screen to show their state.
        app::LoadingController::gameReady = true;
        preferences.SetInt("GuestLogin", 1);
        // The lambda runs when the scene is loaded, not here, so `manager` stays null until then.
        world.RegisterScene("Main", [this](platform::World& scene) {
            Build(scene);
            platform::GameObject& screen = scene.CreateObject("FreeTokens");
            auto& free = screen.AddComponent<FreeTokenManager>();
            free.screen = screen;
            free.preferences = &preferences;
            free.deviceServices = &device;
            for (const char* name :
                 {"Visit Our Page", FreeTokenManager::kRateUs, FreeTokenManager::kInviteFriends}) {
                platform::ui::Button& button =
                    scenes::CreateButton(scene, name, screen, name, {0.5f, 0.5f}, {100, 100});
                auto& toggle = button.gameObject().AddComponent<app::ToggleGameobjects>();
                toggle.onObject = scenes::CreateFullScreen(scene, "Done", button.gameObject());
                toggle.offObject = scenes::CreateFullScreen(scene, "NotDone", button.gameObject());
                auto& task = button.gameObject().AddComponent<AchievementButon>();
                // The name is the key of the task's entry in userAchievements, and it tells the
                // rating and invite tasks from link tasks.
                task.achivmentName = name;
                task.link = kPage;
                task.button = button;
                task.toggle = toggle;
                // Added in the order of the names above, which is what Task relies on: 0 is the
                // link, 1 the rating, 2 the invite.
                free.achievementButons.emplace_back(task);
            }
            manager = &free;
        });
        wallets_ = EventCallbacks::WalletAmountsChangedEvent::Connect(
            [this](const EventCallbacks::WalletAmountsChangedEvent& event) {
                wallets.push_back(event.tokens);
            });
    }
    ~FreeTokenManagerTest() override {
        account::NewReferralsCheck::usedCode = false;
        app::LoadingController::gameReady = false;
    }
    // Usable only once the scene has set `manager`; at() throws for an index past the last task.
    AchievementButon& Task(size_t index) const { return *manager->achievementButons.at(index); }

    FreeTokenManager* manager = nullptr;
    std::vector<int> wallets;

  private:
    // Declared after `wallets`, so the connection is destroyed before the list its handler writes
    // to.
    platform::Connection wallets_;
};

TEST_F(FreeTokenManagerTest, ALinkTaskPressedTwiceIsClaimedAndPaidOnce) {
    // No entry on the device for the task yet: it shows not done and gets one when claimed.
    Start();
    manager->SetUpScreen();
    EXPECT_FALSE(Task(0).IsComplete());
    cloud->Answer(kClaim, R"({"coins":5000,"money":0})");
    manager->LinkAchievements(Task(0));
    // Gives the claim's answer time to be handled, so the second press meets a completed task.
    Frames(2);
    manager->LinkAchievements(Task(0));
    Frames(2);
    // The page opens on both presses; completion holds back only the claim.
    EXPECT_THAT(device.openedAddresses, ElementsAre(kPage, kPage));
    EXPECT_EQ(cloud->PayloadsOf(kClaim).size(), 1u);
    EXPECT_THAT(wallets, ElementsAre(5000));
    EXPECT_TRUE(Task(0).IsComplete());
    // The entry was absent at the start, so finding it shows that the claim created it.
    ASSERT_NE(manager->userAchievements.Find("Visit Our Page"), nullptr);
    EXPECT_TRUE(manager->userAchievements.Find("Visit Our Page")->IsComplete);
}

TEST_F(FreeTokenManagerTest, AFailedClaimLeavesTheTaskToPressAgain) {
    Start();
    // The function itself reports an error, so there is no wallet to announce and the task must
    // stay open.
    cloud->Handle(kClaim, [](const platform::cloud::CloudInvokeRequest&) {
        return ScriptedCloudFunctions::FunctionError("down");
    });
    manager->LinkAchievements(Task(0));
    Frames(2);
    EXPECT_FALSE(Task(0).IsComplete());
    EXPECT_TRUE(wallets.empty());
    cloud->Answer(kClaim, R"({"coins":5000,"money":0})");
    // The second press reaches the backend again because the failure left no completion behind.
    manager->LinkAchievements(Task(0));
    Frames(2);
    EXPECT_TRUE(Task(0).IsComplete());
}

TEST_F(FreeTokenManagerTest, RatingAndInvitingShowTheirOwnState) {
    Start();
    // Before the game is ready the screen is left as it is.
    app::LoadingController::gameReady = false;
    // Set while the game is not ready, so the invite task turns done only with the later
    // SetUpScreen.
    account::NewReferralsCheck::usedCode = true;
    manager->SetUpScreen();
    EXPECT_FALSE(Task(2).IsComplete());
    app::LoadingController::gameReady = true;
    manager->SetUpScreen();
    EXPECT_TRUE(Task(2).IsComplete());
    EXPECT_FALSE(Task(1).IsComplete());
    EXPECT_TRUE(Task(1).button->interactable());

    manager->RateAchievement(Task(1));
    // Rating is remembered in the preferences and takes effect at once, with no frames run and no
    // claim sent.
    EXPECT_EQ(preferences.GetInt(FreeTokenManager::kRatedGameKey), 1);
    EXPECT_TRUE(Task(1).IsComplete());
    EXPECT_FALSE(Task(1).button->interactable());
    // Called directly, which gets past the disabled button: the store page opens a second time and
    // the task stays complete.
    manager->RateAchievement(Task(1));
    EXPECT_THAT(device.openedAddresses, ElementsAre(manager->storePageAddress + device.packageIdentifier,
                                                    manager->storePageAddress + device.packageIdentifier));
    EXPECT_TRUE(cloud->PayloadsOf(kClaim).empty());
}

}  // namespace
}  // namespace promotions
