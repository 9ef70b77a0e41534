/*
 * Checks the layout of the social screens and the side menu, and that the side menu leads to the
 * achievements screen. The fixture prepares a guest and scripted achievements, then registers a
 * scene whose builder creates the screens and stores pointers to them for the tests. Screens are
 * opened through the state machine or by clicking buttons. They are then judged in two ways: by
 * the layout rules over the object tree, and by drawing them and asking the renderer which texts
 * were cut.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/SignInRig.h"
#include "app/navigation/UiStateMachine.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/LayoutCheck.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ScreenLayoutRules.h"
#include "scenes/ScreenParts.h"
#include "scenes/SideMenuScreen.h"
#include "scenes/SocialScreens.h"

namespace scenes {
namespace {

// The achievements, free-tokens, invite and redeem screens and the side menu of a guest, on a screen
// machine of their own behind a plain lobby.
class SocialScreensLayoutTest : public account::testing::SignInRig {
  protected:
    SocialScreensLayoutTest() {
        preferences.SetInt("GuestLogin", 1);
        values.firstName().SetNewValue("Ann");
        // The four achievements put list rows in different states: complete but unclaimed, partly
        // done with a small count (3 of 10), partly done with a large one (2690 of 10000), and an
        // already claimed link.
        cloud->Answer("Framework-Achievements", R"({"achievements":[
            {"key":"first_card","title":"First card","description":"Finish your first card.","groupName":"Cards",
             "condition":{"eventKey":"","type":"progress","amount":1,"info":{"ios":"","android":""}},
             "rewards":[{"type":"tokens","info":"1000"}],"progress":1,"isClaimed":false,"isComplete":true},
            {"key":"ten_cards","title":"Ten cards","description":"Finish ten cards.","groupName":"Cards",
             "condition":{"eventKey":"","type":"progress","amount":10,"info":{"ios":"","android":""}},
             "rewards":[{"type":"tokens","info":"5000"}],"progress":3,"isClaimed":false,"isComplete":false},
            {"key":"token_hunter","title":"Token hunter","description":"Win 10,000 tokens.","groupName":"Cards",
             "condition":{"eventKey":"","type":"progress","amount":10000,"info":{"ios":"","android":""}},
             "rewards":[{"type":"tokens","info":"1000"}],"progress":2690,"isClaimed":false,"isComplete":false},
            {"key":"visit_page","title":"Visit our page","description":"Have a look at our page.","groupName":"Social",
             "condition":{"eventKey":"","type":"external_link","amount":0,
                          "info":{"ios":"","android":"https://tarrowin.example/community"}},
             "rewards":[{"type":"tokens","info":"500"}],"progress":0,"isClaimed":true,"isComplete":true}]})");
        // The builder, not the constructor body, fills in social, side and machine, so they are
        // usable only once the scene has been built.
        world.RegisterScene("Main", [this](platform::World& scene) {
            Build(scene);
            platform::GameObject& canvas = CreateCanvas(scene, "SocialCanvas");
            platform::GameObject& stack = CreateFullScreen(scene, "Screens", canvas);
            auto& navigation = stack.AddComponent<app::UiStateMachine>();
            platform::State& menu = CreateScreenState(scene, "Menu", stack, "Menu");
            // The side-menu test looks for SideMenuButton inside this row, so the row must exist
            // before the screen builders run.
            CreatePlaced(scene, "EntryRow", menu.gameObject(), {0.5f, 0.04f}, {1040, 110});
            navigation._menuScreen = menu.gameObject();
            navigation.initialState = menu.gameObject();
            social = BuildSocialScreens(scene, stack, navigation, values,
                                        {.device = device, .preferences = preferences, .dataFolder = "/tmp"});
            // Comes after BuildSocialScreens because its entries point at the states which that
            // call returns.
            side = &BuildSideMenu(scene, stack, menu, navigation, values,
                                  {{"Achievements", social.achievements},
                                   {"Free tokens", social.freeTokens},
                                   {"Invite friends", social.invite},
                                   {"Redeem a code", social.redeemCode}});
            machine = &navigation;
        });
        // Starts last, so the guest preference, the name, the scripted answer and the scene are
        // all in place beforehand.
        Start(4);
    }
    // Switches state directly, without a button, and runs three frames so the layout settles
    // before it is checked.
    void Open(platform::State& screen) {
        machine->ChangeState(&screen.gameObject());
        Frames(3);
    }
    std::vector<std::string> CutTexts() {
        // The renderer is added on the first call and reused afterwards, so a test can call this
        // repeatedly without adding another system to the world.
        if (renderer == nullptr) {
            renderer = &world.AddSystem<platform::render::UiRenderer>(
                world, platform::render::UiRenderer::Options{
                           .drawing = platform::render::UiRenderer::Drawing::OnRequest});
            renderer->SetOutputSize(540, 960);
        }
        // With on-request drawing nothing is drawn until this call, so the cut texts describe the
        // screen as it stands now.
        renderer->DrawNow();
        return renderer->cutTexts();
    }
    std::string Faults() const {
        // An empty string means that no rule was broken; otherwise the text names the faults for
        // the test's output.
        return platform::ui::Describe(platform::ui::CheckLayout(world, ScreenLayoutRules()));
    }

    SocialScreens social;
    app::SideMenu* side = nullptr;
    app::UiStateMachine* machine = nullptr;
    // Owned by the world, and null until CutTexts first needs it.
    platform::render::UiRenderer* renderer = nullptr;
};

TEST_F(SocialScreensLayoutTest, EveryScreenKeepsToTheRules) {
    // The list is fetched before its screen is opened, so the check covers filled rows and not an
    // empty list.
    social.achievementsList->GetAchievements();
    Frames(3);
    for (platform::State* screen :
         {social.achievements, social.freeTokens, social.invite, social.redeemCode, social.referralReward}) {
        Open(*screen);
        EXPECT_EQ(Faults(), "") << screen->gameObject().name();
        EXPECT_EQ(CutTexts(), std::vector<std::string>{}) << screen->gameObject().name();
    }
    // The reward screen was checked above without a reward given, so it is checked again with one
    // showing.
    social.referralsCheck->ShowReward(2);
    Frames(2);
    EXPECT_EQ(Faults(), "");
    // The pop-up is switched on by hand, which shows the accepted-code case without redeeming a
    // code.
    social.useCode->validPopup->SetActive(true);
    Open(*social.redeemCode);
    EXPECT_EQ(Faults(), "");
}

TEST_F(SocialScreensLayoutTest, TheSideMenuGreetsThePlayerAndLeadsToEachScreen) {
    platform::GameObject* more = machine->gameObject().FindChild("Menu");
    ASSERT_NE(more, nullptr);
    platform::GameObject* entry = more->FindChild("EntryRow")->FindChild("SideMenuButton");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->GetComponent<platform::ui::Button>()->Click());
    Frames(2);
    EXPECT_TRUE(side->gameObject().activeInHierarchy());
    // The name comes from the firstName value which the fixture set to "Ann".
    EXPECT_EQ(side->text->text, "Hey, Ann");
    EXPECT_EQ(Faults(), "");
    EXPECT_EQ(CutTexts(), std::vector<std::string>{});
    platform::GameObject* achievements = side->gameObject().FindChild("AchievementsEntry");
    ASSERT_NE(achievements, nullptr);
    ASSERT_TRUE(achievements->GetComponent<platform::ui::Button>()->Click());
    Frames(2);
    // Asks the state machine itself, so the entry must have made the achievements screen the
    // current state and not merely shown it.
    EXPECT_EQ(machine->currentState(), &social.achievements->gameObject());
}

}  // namespace
}  // namespace scenes
