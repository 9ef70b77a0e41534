/*
 * Drives the achievements list against a scripted backend and checks the rows, sections, wallet
 * events and requests that result. Item builds the JSON of one achievement, Fetch scripts it as
 * the cloud's answer and has the controller load it, and Row and Look then read back what the
 * screen shows. Listing and claiming call the same cloud function, so a test must script the
 * wallet answer after Fetch and before it clicks a claim. Results are read after a few frames have
 * run, not straight after the call.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account/SignInRig.h"
#include "app/events/WalletAmountsChangedEvent.h"
#include "promotions/AchievementsController.h"
#include "scenes/ScreenParts.h"

namespace promotions {
namespace {

constexpr const char* kFunction = "Framework-Achievements";

// The condition and rewards are pasted in as raw JSON, so they must be valid JSON themselves.
// Progress is fixed at 3, and a reward's token amount travels as text, not as a number.
std::string Item(const std::string& key, const std::string& group, const std::string& condition,
                 bool complete, bool claimed,
                 const std::string& rewards = R"([{"type":"tokens","info":"500"}])") {
    return R"({"key":")" + key + R"(","title":"T-)" + key + R"(","description":"D","groupName":")" + group +
           R"(","condition":)" + condition + R"(,"rewards":)" + rewards + R"(,"progress":3,"isClaimed":)" +
           (claimed ? "true" : "false") + R"(,"isComplete":)" + (complete ? "true" : "false") + "}";
}
const std::string kProgress =
    R"({"eventKey":"","type":"progress","amount":10,"info":{"ios":"","android":""}})";
// Only the android address is filled in, so a test that opens the link also shows that this entry
// is the one used.
std::string Link(const std::string& address) {
    return R"({"eventKey":"","type":"external_link","amount":0,"info":{"ios":"","android":")" + address +
           R"("}})";
}

// A guest's list of achievements, built from templates as the achievements screen is.
class AchievementsControllerTest : public account::testing::SignInRig {
  protected:
    // Start comes last, once the preference, the scene builder and the wallet listener are all in
    // place.
    AchievementsControllerTest() {
        preferences.SetInt("GuestLogin", 1);
        world.RegisterScene("Main", [this](platform::World& scene) {
            Build(scene);
            platform::GameObject& root = scene.CreateObject("List");
            platform::GameObject& box = scenes::CreateFullScreen(scene, "Container", root);
            platform::GameObject& section = scenes::CreateFullScreen(scene, "SectionTemplate", root);
            scenes::CreateText(scene, "Title", section, "", 40, {0.5f, 0.5f}, {100, 100});
            // Both templates are switched off and sit beside the container, not in it, so they do
            // not count among its children.
            section.SetActive(false);
            platform::GameObject& row = scenes::CreateFullScreen(scene, "RowTemplate", root);
            auto& item = row.AddComponent<AchievementItemUI>();
            item._headerText = scenes::CreateText(scene, "Header", row, "", 40, {0.5f, 0.5f}, {100, 100});
            item._incompleteBtnText =
                scenes::CreateText(scene, "Button", row, "", 40, {0.5f, 0.5f}, {100, 100});
            item._claimed = scenes::CreateFullScreen(scene, "Claimed", row);
            item._unclaimed = scenes::CreateFullScreen(scene, "Unclaimed", row);
            item._incomplete = scenes::CreateFullScreen(scene, "Incomplete", row);
            row.SetActive(false);
            // The fine print is in the container before any section exists, so it stays last only
            // if new sections are placed ahead of it.
            finePrint = &scenes::CreateFullScreen(scene, "FinePrint", box);
            auto& list = root.AddComponent<AchievementsController>();
            list.sectionTemplate = section;
            list.rowTemplate = item;
            list._achievementsUIContainer = box;
            list._finePrint = *finePrint;
            list.deviceServices = &device;
            controller = &list;
            container = &box;
        });
        wallets_ = EventCallbacks::WalletAmountsChangedEvent::Connect(
            [this](const EventCallbacks::WalletAmountsChangedEvent& event) {
                wallets.push_back(event.tokens);
            });
        Start();
    }

    void Fetch(const std::vector<std::string>& items) {
        std::string list;
        // The comma goes in front of an item, and the first gets none because the list is still
        // empty then.
        for (const auto& item : items) {
            list += (list.empty() ? "" : ",") + item;
        }
        cloud->Answer(kFunction, R"({"achievements":[)" + list + "]}");
        controller->GetAchievements();
        Frames(2);
    }
    // Sections are found by group name and rows by achievement key. A missing section or row gives
    // null, so a test that is not sure of the row must check before using it.
    AchievementItemUI* Row(const std::string& group, const std::string& key) const {
        platform::GameObject* section = container->FindChild(group);
        platform::GameObject* row = section ? section->FindChild(key) : nullptr;
        return row ? row->GetComponent<AchievementItemUI>() : nullptr;
    }
    // The names of all active states are joined, so a row showing two at once reads
    // "claimedunclaimed" and fails the comparison, and a row showing none reads as empty.
    static std::string Look(const AchievementItemUI& row) {
        return std::string(row._claimed->activeSelf() ? "claimed" : "") +
               (row._unclaimed->activeSelf() ? "unclaimed" : "") +
               (row._incomplete->activeSelf() ? "incomplete" : "");
    }

    // These pointers stay null until the scene builder has run.
    AchievementsController* controller = nullptr;
    platform::GameObject* container = nullptr;
    platform::GameObject* finePrint = nullptr;
    std::vector<int> wallets;

  private:
    // Declared after the vector its callback writes to, so it is destroyed first.
    platform::Connection wallets_;
};

TEST_F(AchievementsControllerTest, GroupsBySectionAndReusesRowsByKey) {
    Fetch({Item("first_card", "Cards", kProgress, false, false),
           Item("ten_cards", "Cards", kProgress, false, false),
           Item("visit_page", "Social", Link("https://tarrowin.example/community"), false, false)});
    // Two sections, titled by their groups, and the fine print kept last.
    ASSERT_EQ(container->childCount(), 3u);
    EXPECT_EQ(container->GetChild(2), finePrint);
    platform::GameObject* cards = container->FindChild("Cards");
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->GetChild(0)->GetComponent<platform::ui::Text>()->text, "Cards");
    // The title and two rows make three children.
    EXPECT_EQ(cards->childCount(), 3u);
    ASSERT_NE(Row("Cards", "ten_cards"), nullptr);
    // Progress 3 from Item against the condition's amount of 10; a link condition shows "Open"
    // instead.
    EXPECT_EQ(Row("Cards", "ten_cards")->_incompleteBtnText->text, "3/10");
    EXPECT_EQ(Row("Social", "visit_page")->_incompleteBtnText->text, "Open");

    // The second answer lists one key only. The count stays at three because that row is updated
    // in place, and the row missing from the answer keeps its place and its look.
    Fetch({Item("ten_cards", "Cards", kProgress, true, false)});
    EXPECT_EQ(cards->childCount(), 3u);
    EXPECT_EQ(Look(*Row("Cards", "ten_cards")), "unclaimed");
    EXPECT_EQ(Look(*Row("Cards", "first_card")), "incomplete");
}

TEST_F(AchievementsControllerTest, ShortLinksHideTheRowAndAnEmptySection) {
    Fetch({Item("visit_page", "Social", Link("ab"), false, false),
           Item("first_card", "Cards", kProgress, false, false)});
    // The row for the two-character address still exists but is not shown, and its section goes
    // with it because it has no other row.
    EXPECT_FALSE(Row("Social", "visit_page")->IsShown);
    EXPECT_FALSE(container->FindChild("Social")->activeSelf());
    EXPECT_TRUE(container->FindChild("Cards")->activeSelf());
}

TEST_F(AchievementsControllerTest, AClaimPaysWithTheBackendsWalletAndShowsClaimed) {
    Fetch({Item("ten_cards", "Cards", kProgress, true, false)});
    // From here the function answers with a wallet instead of a list; its "coins" value is what
    // the wallet event carries as tokens.
    cloud->Answer(kFunction, R"({"coins":1500,"money":0.5})");
    Row("Cards", "ten_cards")->OnAchievementClaimClicked();
    Frames(2);
    EXPECT_EQ(Look(*Row("Cards", "ten_cards")), "claimed");
    EXPECT_THAT(wallets, ::testing::ElementsAre(1500));
    EXPECT_THAT(events, ::testing::Contains("Achievements/Tokens_Collected/ten_cards"));
    const auto claims = cloud->PayloadsOf(kFunction);
    EXPECT_THAT(claims.back(), ::testing::HasSubstr(R"("achievementKey":"ten_cards")"));
    EXPECT_THAT(claims.back(), ::testing::HasSubstr(R"("command":"claim")"));

    // A refused claim changes nothing and raises no event.
    cloud->Handle(kFunction, [](const platform::cloud::CloudInvokeRequest&) {
        return platform::cloud::ScriptedCloudFunctions::FunctionError("already claimed");
    });
    Row("Cards", "ten_cards")->OnAchievementClaimClicked();
    Frames(2);
    // The one entry is from the successful claim above.
    EXPECT_EQ(wallets.size(), 1u);
}

TEST_F(AchievementsControllerTest, ARewardWithoutWholeTokensRecordsZeroAndWarns) {
    for (const std::string& rewards :
         {std::string("[]"), std::string(R"([{"type":"tokens","info":"1.5"}])")}) {
        // Fetching the same key again as unclaimed makes the row ready for the second round.
        Fetch({Item("odd", "Other", kProgress, true, false, rewards)});
        cloud->Answer(kFunction, R"({"coins":7,"money":0})");
        Row("Other", "odd")->OnAchievementClaimClicked();
        Frames(2);
        EXPECT_TRUE(log.Contains("has no whole token reward")) << rewards;
    }
    // Each claim still pays: the amount is the backend's coins, not a figure worked out from the
    // reward.
    EXPECT_THAT(wallets, ::testing::ElementsAre(7, 7));
}

TEST_F(AchievementsControllerTest, ALinkRefetchesOnceOnReturn) {
    Fetch({Item("visit_page", "Social", Link("https://tarrowin.example/community"), false, false)});
    Row("Social", "visit_page")->OnAchievementActionClicked();
    EXPECT_THAT(device.openedAddresses, ::testing::ElementsAre("https://tarrowin.example/community"));
    // Counted after the click, so the difference below comes from the focus changes alone.
    const size_t before = cloud->PayloadsOf(kFunction).size();
    world.RequestFocus(false);
    Frames();
    world.RequestFocus(true);
    Frames(2);
    EXPECT_EQ(cloud->PayloadsOf(kFunction).size(), before + 1);
    // Leaving and returning again without a new click adds no request, because the first return
    // used up the refetch.
    world.RequestFocus(false);
    Frames();
    world.RequestFocus(true);
    Frames(2);
    EXPECT_EQ(cloud->PayloadsOf(kFunction).size(), before + 1);
}

}  // namespace
}  // namespace promotions
