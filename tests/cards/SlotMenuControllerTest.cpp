/*
 * Drives the lobby through LobbyRig and checks both what the player sees and what the backend is
 * asked for. The usual path is to script a state answer, cause a fetch, run two frames for the
 * answer to arrive, and compare the pages and the shared values with it. Later tests start from
 * such a lobby and then move the clock, report cards as played, watch an ad or tap a card. An
 * answer has to be scripted before the action that fetches it, and each case in a loop builds its
 * own rig so that no static field carries over.
 */
#include "cards/SlotMenuController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/LobbyRig.h"
#include "cards/SlotButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/ScreenLayoutRules.h"

namespace cards {
namespace {

using testing::At;
using testing::Cards;
using testing::kStateFunction;
using testing::LobbyRig;
using testing::StateWith;

// A missing object is reported with its path and read as empty text, so the test goes on to its
// own comparison. The object found must have a Text component.
std::string TextAt(const LobbyRig& rig, const std::string& path) {
    platform::GameObject* object = rig.Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object ? object->GetComponent<platform::ui::Text>()->text : std::string();
}

TEST(SlotMenuControllerTest, TheFirstStateAfterTheSettingsLaysOutSevenCardsOnThreePages) {
    LobbyRig rig;
    int received = 0;
    // Connected before Start, so that the very first state is counted too.
    platform::Connection counting = SlotMenuController::OnStateRecived.Connect([&] { ++received; });
    EXPECT_FALSE(SlotMenuController::userInfoIsDone);
    EXPECT_EQ(rig.world.time().targetFrameRate(), 60);

    rig.Start(StateWith(Cards(1, 7), "USD", 2));

    ASSERT_EQ(rig.functions->CallCount(kStateFunction), 1u);
    const auto payload = rig.LastPayloadOf(kStateFunction);
    EXPECT_EQ(payload, (nlohmann::json{{"FBid", "player-1"}, {"gameName", "tarrowin"}, {"guest", true}}));

    // Three cards fill the first page and three the second, where the first two share the column
    // and the third stands beside it. The one card left over goes into the column of the third
    // page.
    EXPECT_EQ(rig.Layout(), (std::vector<std::string>{
                                "All Cards Page(Clone): Card 1 Card 2 Card 3",
                                "One Big Page Right: [Card 4 Card 5] Card 6",
                                "One Big Page Left: [Card 7]",
                                "Disclaimer(Clone):",
                            }));
    platform::GameObject& left = *rig.pages().GetChild(2);
    // The page with a lone column is indented by 30, while the full page before it keeps a padding
    // of 0.
    EXPECT_EQ(left.GetComponent<platform::ui::HorizontalLayoutGroup>()->padding.left, 30);
    EXPECT_EQ(rig.pages().GetChild(1)->GetComponent<platform::ui::HorizontalLayoutGroup>()->padding.left, 0);
    // The left page shows only its column, which now lays its card out as a row.
    platform::GameObject& column = *left.GetChild(0);
    EXPECT_EQ(column.GetComponent<platform::ui::VerticalLayoutGroup>(), nullptr);
    ASSERT_NE(column.GetComponent<platform::ui::HorizontalLayoutGroup>(), nullptr);
    EXPECT_EQ(column.GetComponent<platform::ui::HorizontalLayoutGroup>()->spacing, 25);
    EXPECT_NE(rig.pages().GetChild(1)->GetChild(0)->GetComponent<platform::ui::VerticalLayoutGroup>(),
              nullptr);

    // Each button shows its card, and the jackpot in the chosen currency.
    const SlotMachine* fourth = rig.definitions->Find("Card 4");
    // The buttons are keyed by the definition's address. The size is asserted first because the
    // lookup below throws when the card has no button.
    ASSERT_EQ(rig.lobby->buttons().size(), 7u);
    platform::GameObject& button = *rig.lobby->buttons().at(fourth);
    auto* card = button.GetComponent<SlotButton>();
    EXPECT_EQ(card->machine, fourth);
    EXPECT_EQ(card->cover->sprite, "crd_card4");
    // Either banner is accepted, so the test does not depend on which one the button was given.
    EXPECT_TRUE(card->banner->sprite == "banner_yellow" || card->banner->sprite == "banner_purple");
    // StateWith counts prizes up from 100, so the fourth card has 103, and the sign comes from the
    // settings' entry for USD.
    EXPECT_EQ(card->worth->text, "$103");
    EXPECT_FALSE(card->_wadIcon->activeSelf());
    // The definition shares the lobby's record of the card.
    EXPECT_EQ(fourth->ServerInfo.get(), &(*rig.lobby->slotStates->machines)[3]);

    // The counters of the answer land in values shared with other screens, which is how the wallet
    // bar comes to show 1200 as "1,200".
    EXPECT_EQ(rig.values.tokens().Value(), 1200);
    EXPECT_FLOAT_EQ(rig.values.money().Value(), 1.5f);
    EXPECT_EQ(rig.values.adsSeen().Value(), 3);
    EXPECT_EQ(rig.world.Find("Canvas/WalletBar/Tokens")->GetComponent<platform::ui::Text>()->text, "1,200");
    EXPECT_EQ(rig.lobby->localSpinsPlayed, 42);
    EXPECT_EQ(SlotMenuController::refreshesRemaining, 2);
    EXPECT_EQ(rig.lobby->slotSequence().size(), 1u);
    // The answer carries only the code "USD". The lobby matches it with the settings and keeps the
    // whole entry, sign included.
    EXPECT_EQ(wallet::CurrencyConroller::currency, (backend::currency{"USD", "$"}));
    EXPECT_EQ(rig.currencyIcon->sprite, "currency_usd");
    // From here the fetch is checked to be finished in every respect: user info marked done, one
    // event raised, the busy panel hidden and the cards showing in place of the notice.
    EXPECT_TRUE(SlotMenuController::userInfoIsDone);
    EXPECT_EQ(received, 1);
    EXPECT_FALSE(rig.busyPanel->activeSelf());
    EXPECT_TRUE(rig.lobby->slotsScreen->activeSelf());
    EXPECT_FALSE(rig.lobby->noMore->activeSelf());
    // The refresh schedule was worked out when the settings came.
    EXPECT_EQ(rig.lobby->nextRefreshTime, At(18));
}

// A page fills the screen's height; the pages below the first scroll up into view, their tiles (of
// two shapes on a one-big page) keeping to the layout rules all the way.
TEST(SlotMenuControllerTest, SevenCardsOnThreePagesScrollIntoViewKeepingToTheLayoutRules) {
    LobbyRig rig;
    rig.Start(StateWith(Cards(1, 7), "USD", 2));
    // Two more frames let the new pages take their final sizes before any rectangle is measured.
    rig.Frames(2);
    const platform::ui::LayoutRules rules = scenes::ScreenLayoutRules();
    // Describe gives an empty text when no rule is broken, so a failure prints the broken rules
    // themselves.
    EXPECT_EQ(platform::ui::Describe(platform::ui::CheckLayout(rig.world, rules)), "");
    auto* scrolling = rig.lobby->slotsScreen->GetComponent<platform::ui::ScrollRect>();
    ASSERT_NE(scrolling, nullptr);
    // A position of 1 is the top of the scrolled content and 0 the bottom, so a fresh lobby starts
    // at its first page.
    EXPECT_FLOAT_EQ(scrolling->verticalNormalizedPosition(), 1);
    const platform::GameObject& last = *rig.lobby->buttons().at(rig.definitions->Find("Card 7"));
    // World y grows upwards, so scrolling down to the last page must raise this edge.
    const float topBefore = last.rectTransform()->worldRect().max().y;
    scrolling->SetVerticalNormalizedPosition(0);
    rig.Frames(2);
    // The wide margin shows that the content moved by whole pages and not by a small settling of
    // the layout.
    EXPECT_GT(last.rectTransform()->worldRect().max().y, topBefore + 1000);
    EXPECT_EQ(platform::ui::Describe(platform::ui::CheckLayout(rig.world, rules)), "");
}

TEST(SlotMenuControllerTest, PagesRunThreeCardRightLeftThreeThreeLeftThreeThreeLeftRightThreeThree) {
    LobbyRig rig;
    // 36 cards at three to a page make twelve pages, and the disclaimer follows as the thirteenth
    // child.
    rig.Start(StateWith(Cards(1, 36)));

    const std::vector<std::string> expected = {
        "All Cards Page(Clone)", "One Big Page Right", "One Big Page Left",     "All Cards Page(Clone)",
        "All Cards Page(Clone)", "One Big Page Left",  "All Cards Page(Clone)", "All Cards Page(Clone)",
        "One Big Page Left",     "One Big Page Right", "All Cards Page(Clone)", "All Cards Page(Clone)",
        "Disclaimer(Clone)",
    };
    std::vector<std::string> names;
    for (const auto& page : rig.pages().children()) {
        names.push_back(page->name());
    }
    EXPECT_EQ(names, expected);
    // A full left page puts its huge card first; every page holds three cards.
    EXPECT_EQ(rig.Layout()[2], "One Big Page Left: Card 9 [Card 7 Card 8]");
    // The page at index 9 comes after nine pages of three, so it starts with card 28. Right pages
    // put the column first, the reverse of a full left page.
    EXPECT_EQ(rig.Layout()[9], "One Big Page Right: [Card 28 Card 29] Card 30");
    EXPECT_EQ(rig.lobby->buttons().size(), 36u);
}

TEST(SlotMenuControllerTest, AStateAnswerWithoutARefreshRequestLeavesThePagesAlone) {
    LobbyRig rig;
    rig.Start(StateWith(Cards(1, 4)));
    const std::vector<std::string> before = rig.Layout();
    platform::GameObject* firstPage = rig.pages().GetChild(0);

    // None of these cards is on the pages now, so any rebuild would show up in the layout.
    User later = StateWith(Cards(5, 9), "USD", 4);
    later.coins = 1500;
    rig.AnswerStateWith(later);
    rig.lobby->FetchCardState(false);
    // A second plain fetch while the first is on its way is dropped.
    rig.lobby->FetchCardState(true);
    rig.Frames(2);

    // One call comes from Start and one from the plain fetch. The dropped request also loses its
    // wish for a refresh, or the layout compared next would have changed.
    EXPECT_EQ(rig.functions->CallCount(kStateFunction), 2u);
    EXPECT_EQ(rig.Layout(), before);
    // Comparing the address catches pages that were rebuilt with the same contents.
    EXPECT_EQ(rig.pages().GetChild(0), firstPage);
    EXPECT_EQ(rig.values.tokens().Value(), 1500);
    EXPECT_EQ(SlotMenuController::refreshesRemaining, 4);
    // The lobby's record is already the new one although the pages still show the old cards. Only
    // a fetch with a refresh request brings the two together.
    EXPECT_EQ((*rig.lobby->slotStates->machines)[0].machineName, "Card 5");
    EXPECT_FALSE(rig.lobby->isFetchingState);
}

TEST(SlotMenuControllerTest, AFailedOrUnreadableAnswerChangesNothingAndTheNextGoodOneRebuilds) {
    struct Case {
        const char* name;
        // Changes how the scripted backend behaves, and so must run after Start and before the
        // fetch under test.
        std::function<void(LobbyRig&)> answer;
        platform::log::Level level;
        const char* logged;
    };
    // The first two cases are calls that fail, logged as warnings. In the last two the call
    // succeeds but the answer lacks the state or its machines, and that is logged as an error.
    const Case cases[] = {
        {"no network", [](LobbyRig& rig) { rig.functions->SetDown(true); }, platform::log::Level::Warning,
         "Controller - state fetch err: network error"},
        {"function error",
         [](LobbyRig& rig) {
             rig.functions->Handle(kStateFunction, [](const auto&) {
                 return platform::cloud::ScriptedCloudFunctions::FunctionError("player unknown");
             });
         },
         platform::log::Level::Warning, "Controller - state fetch err: "},
        {"no state", [](LobbyRig& rig) { rig.functions->Answer(kStateFunction, R"({"coins":9})"); },
         platform::log::Level::Error, "no card state"},
        {"a state without machines",
         [](LobbyRig& rig) {
             rig.functions->Answer(kStateFunction,
                                   R"({"coins":9,"currency":"USD","state":{"refreshesRemaining":5}})");
         },
         platform::log::Level::Error, "no card state"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LobbyRig rig;
        rig.Start(StateWith(Cards(1, 2)));
        const std::vector<std::string> before = rig.Layout();
        // Counting starts after the first good state, so the failed fetch must leave this at 0 and
        // the good one that follows must bring it to 1.
        int received = 0;
        platform::Connection counting = SlotMenuController::OnStateRecived.Connect([&] { ++received; });

        test.answer(rig);
        rig.lobby->FetchCardState(true);
        rig.Frames(2);

        EXPECT_TRUE(rig.log.Contains(test.level, test.logged));
        EXPECT_EQ(rig.Layout(), before);
        // Two of the answers carry 9 coins. Still seeing 1200 proves that an answer without cards
        // is rejected as a whole and not partly applied.
        EXPECT_EQ(rig.values.tokens().Value(), 1200);
        EXPECT_EQ(received, 0);
        // This flag has to be cleared on failure as well, because a fetch asked for while it is
        // set would be dropped.
        EXPECT_FALSE(rig.lobby->isFetchingState);
        EXPECT_FALSE(rig.busyPanel->activeSelf());
        // The refresh it asked for is still owed.
        EXPECT_TRUE(rig.lobby->isAttemptingRefresh);

        // Nothing is left waiting: the next fetch goes out and its answer is taken.
        rig.functions->SetDown(false);
        // Scripting a good answer also replaces the failing handler or the incomplete answer that
        // the case put in.
        rig.AnswerStateWith(StateWith(Cards(3, 3)));
        rig.lobby->FetchCardState(true);
        rig.Frames(2);
        EXPECT_EQ(rig.Layout(),
                  (std::vector<std::string>{"All Cards Page(Clone): Card 3", "Disclaimer(Clone):"}));
        EXPECT_EQ(received, 1);
    }
}

TEST(SlotMenuControllerTest, ACurrencyChosenBeforeAnyStateCameWaitsForTheStateToLayOutThePages) {
    LobbyRig rig;
    // With the backend down the first fetch fails, which leaves the lobby without a state but with
    // its first layout still owed.
    rig.functions->SetDown(true);
    backend::GameSettings::GrabedSettings.Raise();
    rig.Frames(2);
    rig.functions->SetDown(false);

    // The cash-out form may ask for the currency before the lobby has any state.
    rig.functions->Answer(testing::kCurrencyFunction, "{}");
    rig.chooser->ShowPopup();
    rig.chooser->CurencyClicked(*rig.chooser->currencyChoiceButtons[0]);
    rig.chooser->Chosen();
    rig.Frames(2);
    // Choosing a currency completes the user info by itself, yet there are no cards to lay out.
    // The owed refresh must survive this step, or the next state would arrive without building
    // pages.
    EXPECT_TRUE(SlotMenuController::userInfoIsDone);
    EXPECT_TRUE(rig.pages().children().empty());
    EXPECT_TRUE(rig.lobby->isAttemptingRefresh);

    rig.AnswerStateWith(StateWith(Cards(1, 1)));
    rig.lobby->DebugState();
    rig.Frames(2);
    EXPECT_EQ(rig.Layout()[0], "All Cards Page(Clone): Card 1");
}

TEST(SlotMenuControllerTest, UnknownCardsAreLeftOutAndAnUnofferedCurrencyIsAskedForAgain) {
    LobbyRig rig;
    int received = 0;
    platform::Connection counting = SlotMenuController::OnStateRecived.Connect([&] { ++received; });
    // The settings offer only USD and GBP, so JPY cannot be matched, and "Mystery" has no
    // definition.
    rig.Start(StateWith({"Card 1", "Mystery", "Card 2"}, "JPY"));

    EXPECT_TRUE(rig.log.Contains(platform::log::Level::Warning, "the currency JPY is not among"));
    EXPECT_FALSE(wallet::CurrencyConroller::currency);
    EXPECT_TRUE(rig.chooser->currencyPopup->IsCurrent());
    EXPECT_FALSE(SlotMenuController::userInfoIsDone);
    // The state event is raised even though the user info is not done, so a listener cannot take
    // the event as a sign that pages exist.
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(rig.pages().children().empty());

    // Choosing finishes the state: the pages come, without the card the client has no definition of.
    rig.functions->Answer(testing::kCurrencyFunction, "{}");
    // The popup was opened by the lobby itself, so here the test goes straight to picking and
    // confirming.
    rig.chooser->CurencyClicked(*rig.chooser->currencyChoiceButtons[0]);
    rig.chooser->Chosen();
    rig.Frames(2);
    EXPECT_TRUE(rig.log.Contains(platform::log::Level::Warning, "no built-in card named \"Mystery\""));
    // The unknown name takes up no place: Card 2 moves up beside Card 1 on the same page.
    EXPECT_EQ(rig.Layout(),
              (std::vector<std::string>{"All Cards Page(Clone): Card 1 Card 2", "Disclaimer(Clone):"}));
    EXPECT_TRUE(SlotMenuController::userInfoIsDone);
}

TEST(SlotMenuControllerTest, TheRefreshScheduleAtDifferentTimesOfDay) {
    struct Case {
        const char* name;
        std::vector<std::string> times;
        platform::text::DateTime now;
        platform::text::DateTime next;
    };
    // A date that no schedule here can produce, so a case expecting it proves that the old value
    // was left alone.
    const platform::text::DateTime kPrevious = At(1, 2, 3, 1);
    // The clock stands on the 5th unless a day is given. At 19:00 both of that day's times have
    // passed, so the next is 06:00 on the 6th. Exactly at 06:00 that time no longer counts, and
    // 18:00 is next.
    const Case cases[] = {
        {"before the first", {"0600", "1800"}, At(5), At(6)},
        {"between the two", {"0600", "1800"}, At(12), At(18)},
        {"after the last: tomorrow's first", {"0600", "1800"}, At(19), At(6, 0, 0, 6)},
        {"at the first exactly: the next one", {"0600", "1800"}, At(6), At(18)},
        // The instant of the last refresh is neither before nor after it.
        {"at the last exactly: unchanged", {"0600", "1800"}, At(18), kPrevious},
        {"minutes count", {"0930"}, At(9, 29, 59), At(9, 30)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LobbyRig rig;
        // Replaced after the rig is built, which works because the schedule is worked out from the
        // settings on each call.
        backend::GameSettings::gameSettings->refreshTimes = test.times;
        rig.now = test.now;
        rig.lobby->nextRefreshTime = kPrevious;
        rig.lobby->UpdateNextRefreshTime();
        EXPECT_EQ(rig.lobby->nextRefreshTime, test.next);
        // The time is also published as text in a shared value, and the two have to agree even
        // when nothing changed.
        EXPECT_EQ(rig.values.nextRefreshTime().Value(), test.next.ToString());
        EXPECT_EQ(rig.lobby->todayRefreshes.size(), test.times.size());
    }

    // Anything but times of four digits gives no schedule at all: the refresh is never due.
    for (const std::vector<std::string>& broken :
         std::vector<std::vector<std::string>>{{}, {"0600", "18:00"}, {"600"}, {"2460"}, {"06a0"}}) {
        // One bad entry spoils the whole list: "0600" next to "18:00" gives no schedule either.
        // "2460" has four digits but is no time of day.
        LobbyRig rig;
        backend::GameSettings::gameSettings->refreshTimes = broken;
        rig.lobby->UpdateNextRefreshTime();
        EXPECT_TRUE(rig.log.Contains(platform::log::Level::Warning, "no scheduled refresh"));
        EXPECT_TRUE(rig.lobby->todayRefreshes.empty());
        EXPECT_FALSE(rig.lobby->IsRefreshDue());
    }
}

TEST(SlotMenuControllerTest, TheCountdownAndTheScheduledRefresh) {
    LobbyRig rig;
    rig.Start(StateWith(Cards(1, 4)));
    int forced = 0;
    platform::Connection counting = SlotMenuController::OnForceRefresh.Connect([&] { ++forced; });

    // Before any card has been played the new cards are "there now", and nothing is fetched.
    rig.Frames();
    EXPECT_EQ(TextAt(rig, "Countdown/TextBefore"), "New Slots:");
    EXPECT_EQ(TextAt(rig, "Countdown/TimeLeft"), "Now!");
    // Still the one call made by Start: showing "Now!" must not be mistaken for a refresh that is
    // due.
    EXPECT_EQ(rig.functions->CallCount(kStateFunction), 1u);

    // One played card is enough to switch the display to the countdown.
    EventCallbacks::SlotCompleteEvent(rig.definitions->Find("Card 2")).FireEvent();
    // From 14:52:51 to 18:00:00 there are 3 hours, 7 minutes and 9 seconds left.
    rig.now = At(14, 52, 51);
    rig.Frames();
    EXPECT_EQ(TextAt(rig, "Countdown/TextBefore"), "New Slots IN:");
    EXPECT_EQ(TextAt(rig, "Countdown/TimeLeft"), "03:07:09");

    // The refresh time passes: one fetch that rebuilds the pages, one forced-refresh event.
    rig.AnswerStateWith(StateWith(Cards(10, 12)));
    // The clock stays past 18:00 for all three frames, so the single fetch and event below also
    // show that the refresh is not repeated on each frame.
    rig.now = At(18, 0, 1);
    rig.Frames(3);
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(rig.functions->CallCount(kStateFunction), 2u);
    // The schedule has moved on to the next morning, which is what stops the refresh from being
    // due again.
    EXPECT_EQ(rig.lobby->nextRefreshTime, At(6, 0, 0, 6));
    EXPECT_EQ(rig.Layout()[0], "All Cards Page(Clone): Card 10 Card 11 Card 12");
    // None of the new cards has been played, so the display goes back from the countdown to
    // "Now!".
    EXPECT_EQ(TextAt(rig, "Countdown/TimeLeft"), "Now!");
}

TEST(SlotMenuControllerTest, PlayedCardsLeaveTheLobbyAndTheLastOneShowsNoMoreCardsOrTheExtraCardsOffer) {
    struct Case {
        int refreshesRemaining;
        const char* notice;
        const char* event;
        int adLoads;
    };
    // The number in the event is the count of refreshes left. With 0 the lobby only says that the
    // cards are finished, while with 2 it makes the offer and asks for one ad in advance.
    const Case cases[] = {
        {0, "NoMoreCards", "Lobby/All_Entities_Completed/0/", 0},
        {2, "ExtraCards", "Lobby/Refresh_Screen/2/", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.notice);
        LobbyRig rig;
        // Four cards make a full first page and a second page with a single card, so finishing
        // Card 4 empties a page.
        rig.Start(StateWith(Cards(1, 4), "USD", test.refreshesRemaining));
        platform::GameObject& firstPage = *rig.pages().GetChild(0);
        platform::GameObject& secondPage = *rig.pages().GetChild(1);

        // Card play reports the fourth card done: its button goes, and its page with the next show.
        const SlotMachine* fourth = rig.definitions->Find("Card 4");
        EventCallbacks::SlotCompleteEvent(fourth).FireEvent();
        EXPECT_TRUE((*rig.lobby->slotStates->machines)[3].isComplete);
        // The button is hidden but stays in the map, so looking a played card up still works.
        EXPECT_FALSE(rig.lobby->buttons().at(fourth)->activeSelf());
        EXPECT_TRUE(secondPage.activeSelf());
        rig.ShowLobbyAgain();
        EXPECT_FALSE(secondPage.activeSelf());
        EXPECT_TRUE(firstPage.activeSelf());
        EXPECT_TRUE(rig.lobby->slotsScreen->activeSelf());

        for (const char* card : {"Card 1", "Card 2", "Card 3"}) {
            EventCallbacks::SlotCompleteEvent(rig.definitions->Find(card)).FireEvent();
        }
        // Drops the events of the earlier visit, so the comparison below sees those of this one
        // alone.
        rig.recorded.clear();
        rig.ShowLobbyAgain();
        EXPECT_FALSE(rig.lobby->slotsScreen->activeSelf());
        EXPECT_TRUE(rig.lobby->noMore->activeSelf());
        platform::GameObject* notice = rig.Find(std::string("NoMore/NoticeArea/") + test.notice);
        ASSERT_NE(notice, nullptr);
        // The notice must be the current state, since merely finding its object would not tell
        // which of the two is showing.
        EXPECT_TRUE(notice->GetComponent<platform::State>()->IsCurrent());
        EXPECT_EQ(rig.recorded, (std::vector<std::string>{test.event}));
        EXPECT_EQ(rig.advert->loadRequests, test.adLoads);
        if (test.refreshesRemaining > 0) {
            EXPECT_EQ(TextAt(rig, "NoMore/NoticeArea/ExtraCards/Unlocks/Text"), "2 remaining");
            EXPECT_EQ(TextAt(rig, "NoMore/NoticeArea/ExtraCards/UnlockText"),
                      "Unlock 3 more slots right now!");
        }
    }
}

TEST(SlotMenuControllerTest, ExtraCardsForARewardedAd) {
    LobbyRig rig;
    // All three cards come back already played, so the offer is up from the start without any card
    // play.
    rig.Start(StateWith(Cards(1, 3), "USD", 2, {"Card 1", "Card 2", "Card 3"}));
    rig.recorded.clear();
    // Showing the offer may already have asked for an ad, so the tap is measured from this count.
    const int loadsBefore = rig.advert->loadRequests;
    platform::ui::Button* watch =
        rig.Find("NoMore/NoticeArea/ExtraCards/WatchAdButton")->GetComponent<platform::ui::Button>();

    // No ad loaded yet: the tap only asks for one.
    ASSERT_TRUE(watch->Click());
    EXPECT_EQ(rig.advert->loadRequests, loadsBefore + 1);
    EXPECT_EQ(rig.advert->shows, 0);
    EXPECT_TRUE(rig.recorded.empty());

    rig.advert->loaded = true;
    rig.advert->RewardNetwork = "rewarded-unit";
    ASSERT_TRUE(watch->Click());
    // Asserted because the ad's success callback, called further down, is empty until a show has
    // happened.
    ASSERT_EQ(rig.advert->shows, 1);
    // Starting the ad fetches nothing yet. The cards are asked for only once the ad has been
    // watched to its end.
    EXPECT_EQ(rig.functions->CallCount(kStateFunction), 1u);

    rig.AnswerStateWith(StateWith(Cards(20, 22), "USD", 1));
    rig.advert->success();
    // Checked before any frame runs: the busy panel must be up while the requests are on their
    // way.
    EXPECT_TRUE(rig.busyPanel->activeSelf());
    rig.Frames(2);

    EXPECT_EQ(rig.recorded, (std::vector<std::string>{"Refresh/Ad_Started_Rewarded/0/rewarded-unit",
                                                      "Refresh/Ad_Finished_Rewarded/0/rewarded-unit"}));
    // The watched ad is counted first: the backend deals extra cards only for a counted ad.
    EXPECT_EQ(rig.LastPayloadOf("Korvane-incrementAdsWatched"),
              (nlohmann::json{{"FBid", "player-1"}, {"gameName", "tarrowin"}, {"type", "adsWatched"}}));
    // This request asks for extra cards and leaves out the guest entry that the ordinary fetch
    // sends.
    EXPECT_EQ(rig.LastPayloadOf(kStateFunction),
              (nlohmann::json{{"FBid", "player-1"}, {"gameName", "tarrowin"}, {"getExtraCards", true}}));
    EXPECT_FALSE(rig.busyPanel->activeSelf());
    EXPECT_EQ(rig.Layout()[0], "All Cards Page(Clone): Card 20 Card 21 Card 22");
    EXPECT_TRUE(rig.lobby->slotsScreen->activeSelf());
    EXPECT_EQ(SlotMenuController::refreshesRemaining, 1);

    // With no refresh left the offer does nothing.
    SlotMenuController::refreshesRemaining = 0;
    rig.lobby->AdWatchedForCardRefresh();
    EXPECT_EQ(rig.advert->shows, 1);
}

TEST(SlotMenuControllerTest, TappingACardBlocksClicksAndOpensItOnTheCardPlayScreen) {
    LobbyRig rig;
    rig.Start(StateWith(Cards(1, 3)));
    const SlotMachine* second = rig.definitions->Find("Card 2");
    platform::GameObject& button = *rig.lobby->buttons().at(second);

    ASSERT_TRUE(button.GetComponent<platform::ui::Button>()->Click());
    EXPECT_TRUE(rig.lobby->clickBlock->activeSelf());
    // The menu is still there right after the tap, so the click block is what keeps a second card
    // from being opened during the wait.
    EXPECT_TRUE(rig.menu->gameObject().activeSelf());
    // Twenty frames are a third of a second, enough for the delayed change to the card play
    // screen.
    rig.Frames(20);
    EXPECT_EQ(GameplayController::currentMachine, second);
    EXPECT_TRUE(rig.gameplay->IsCurrent());
    EXPECT_EQ(button.transform().localScale(), (platform::Vector3{1, 1, 1}));

    // Coming back has to lift the block, or no card could be tapped again.
    rig.menu->Enter();
    EXPECT_FALSE(rig.lobby->clickBlock->activeSelf());
}

TEST(SlotMenuControllerTest, TheRatingRewardFlagAndTheDebugActions) {
    LobbyRig rig;
    rig.Start(StateWith(Cards(1, 2)));
    EXPECT_FALSE(rig.lobby->hasRecivedRatedRewards());
    rig.lobby->SetHasRecivedRatedRewards(true);
    EXPECT_EQ(rig.preferences.GetInt("RatedGame"), 1);
    EXPECT_TRUE(rig.lobby->hasRecivedRatedRewards());
    // Only a stored 1 means that the reward was received. Other numbers, such as this 2, read as
    // not received.
    rig.preferences.SetInt("RatedGame", 2);
    EXPECT_FALSE(rig.lobby->hasRecivedRatedRewards());

    // The debug fetch is no guest fetch, and rebuilds the pages.
    rig.AnswerStateWith(StateWith(Cards(5, 5)));
    rig.lobby->DebugState();
    rig.Frames(2);
    // The rig's player is a guest, so false here can only come from the debug fetch itself.
    EXPECT_EQ(rig.LastPayloadOf(kStateFunction)["guest"], false);
    EXPECT_EQ(rig.Layout()[0], "All Cards Page(Clone): Card 5");

    rig.lobby->ClearPrefs();
    EXPECT_FALSE(rig.preferences.HasKey("RatedGame"));
}

}  // namespace
}  // namespace cards
