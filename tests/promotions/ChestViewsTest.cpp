/*
 * Checks what the promotion's pages show for a given backend state: tier amounts, the countdown,
 * the rules page and the final prize. The screen tests fill in the rig's calendar where the
 * defaults will not do, let the card state arrive, play the three cards and open the popup. That
 * order matters, because the state is fetched when the card state arrives and later changes to the
 * calendar would not be in it.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/events/WalletAmountsChangedEvent.h"
#include "promotions/BingoChestsRig.h"
#include "promotions/SetTextByChestReward.h"

namespace promotions::testing {
namespace {

// The limit itself is not shortened: 1000 stays "1,000" and 1001 becomes "1.001k". Up to three
// decimals are kept and trailing zeros dropped, so 999999 is not rounded up to a million. Without
// shortening the digits are only grouped.
TEST(ChestViewsTest, TierRewardsAreShortenedAboveAThousand) {
    struct Case {
        int64_t amount;
        bool shortened;
        const char* shown;
    };
    for (const Case& test :
         {Case{1000, true, "1,000"}, Case{1001, true, "1.001k"}, Case{1500, true, "1.5k"},
          Case{999999, true, "999.999k"}, Case{2000000, true, "2m"}, Case{1500, false, "1,500"}}) {
        EXPECT_EQ(SetTextByChestReward::FormatReward(test.amount, test.shortened), test.shown) << test.amount;
    }
}

// The cycle's end as the page says it, from the days left; after the end it is hidden.
TEST(ChestViewsTest, TheTimerTextFollowsTheDaysLeft) {
    struct Case {
        int today;
        bool shown;
        const char* text;
    };
    // Nine doors span days 0 to 8, so the days left are 8 - today: day 8 leaves 0, day 7 leaves 1
    // and takes the singular, day 3 leaves 5. Day 9 is past the end.
    for (const Case& test : {Case{8, true, "Ends TODAY!"}, Case{7, true, "Ends in 1 day!"},
                             Case{3, true, "Ends in 5 days"}, Case{9, false, ""}}) {
        BingoChestsRig rig;
        rig.calendar.today = test.today;
        rig.CardStateArrives();
        rig.CardsPlayed(3);
        rig.OpenCalendar();
        EXPECT_EQ(rig.Shows("Calendar/Main/TimerText"), test.shown) << test.today;
        if (test.shown) {
            EXPECT_EQ(rig.TextAt("Calendar/Main/TimerText"), test.text) << test.today;
        }
    }
}

TEST(ChestViewsTest, TheRulesPageShowsOnceAndTheTiersComeFromTheConfiguration) {
    BingoChestsRig rig;
    rig.CardStateArrives();
    rig.CardsPlayed(3);
    // Opened through the controller, since OpenCalendar would set the seen flag and skip the
    // rules.
    rig.controller->OpenMainPopup();
    rig.Frames();
    EXPECT_TRUE(rig.Shows("Calendar/Rules"));
    EXPECT_FALSE(rig.Shows("Calendar/Main"));
    // The flag is stored as soon as the rules are shown, before Continue is pressed.
    EXPECT_EQ(rig.preferences.GetInt(ChestPopup::kHasSeenKey), 1);
    rig.Screen("Calendar/Rules/ContinueButton")->GetComponent<platform::ui::Button>()->Click();
    rig.Frames();
    EXPECT_TRUE(rig.Shows("Calendar/Main"));
    EXPECT_EQ(rig.TextAt("Calendar/Main/Tier1"), "1 found: +100");
    // 1500 is above a thousand and so appears shortened, while the 100 of the first tier is shown
    // whole.
    EXPECT_EQ(rig.TextAt("Calendar/Main/Tier2"), "2 found: +1.5k");
    // No third tier in the configuration: the label is left empty.
    EXPECT_EQ(rig.TextAt("Calendar/Main/Tier3"), "");

    rig.controller->MainPopup->Exit();
    rig.controller->OpenMainPopup();
    rig.Frames();
    EXPECT_TRUE(rig.Shows("Calendar/Main"));
    EXPECT_FALSE(rig.Shows("Calendar/Rules"));
}

// A cycle without items offers "Continue" at once; with items the claim waits for the reveal, and
// claiming tells the backend and returns to the calendar.
TEST(ChestViewsTest, TheFinalPrizeIsRevealedBeforeItIsClaimed) {
    for (int items : {0, 3}) {
        BingoChestsRig rig;
        rig.calendar.opened = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        rig.calendar.complete = true;
        rig.calendar.items = items;
        rig.CardStateArrives();
        rig.CardsPlayed(3);
        rig.preferences.SetInt(ChestPopup::kHasSeenKey, 1);
        rig.controller->OpenMainPopup();
        rig.Frames();
        ASSERT_TRUE(rig.Shows("FinalPrize")) << items;
        if (items == 0) {
            EXPECT_TRUE(rig.Shows("FinalPrize/Panel/NoPrizesWon"));
            EXPECT_TRUE(rig.Shows("FinalPrize/Panel/ClaimButton"));
            EXPECT_EQ(rig.TextAt("FinalPrize/Panel/ClaimButton/Label"), "Continue");
        } else {
            EXPECT_FALSE(rig.Shows("FinalPrize/Panel/ClaimButton"));
            // TextAt reads the label even while its button is hidden, so the wording can be
            // checked before the reveal.
            EXPECT_EQ(rig.TextAt("FinalPrize/Panel/ClaimButton/Label"), "CLAIM!");
            rig.Screen("FinalPrize/Panel/PrizesWon/RevealButton")
                ->GetComponent<platform::ui::Button>()
                ->Click();
            rig.Frames();
            EXPECT_TRUE(rig.Shows("FinalPrize/Panel/ClaimButton"));
            // The 5,000 is the promoCompleteReward that Calendar sends as a constant; it is shown
            // in full here, unlike the tier amounts.
            EXPECT_EQ(rig.TextAt("FinalPrize/Panel/PrizesWon/Amount"), "+5,000");
        }
        // Counted just before the click, so that the fetches made earlier do not hide whether
        // claiming makes exactly one call.
        const size_t calls = rig.functions->CallCount(kChests);
        rig.Screen("FinalPrize/Panel/ClaimButton")->GetComponent<platform::ui::Button>()->Click();
        rig.Frames(3);
        ASSERT_EQ(rig.functions->CallCount(kChests), calls + 1);
        EXPECT_EQ(rig.ChestPayloads().back()["hasBeenNotified"], true);
        EXPECT_TRUE(rig.Shows("Calendar"));
    }
}

// A final prize that takes the wallet to the voucher's cost leaves the calendar for the cash-out offer.
TEST(ChestViewsTest, AFinalPrizeWorthAVoucherLeadsToTheCashOutOffer) {
    BingoChestsRig rig;
    backend::GameSettings::gameSettings->coinsPerVoucher = 5000;
    rig.calendar.opened = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    rig.calendar.complete = true;
    rig.calendar.items = 1;
    // The default 1200 coins plus the 5000 of the prize, which is above the voucher's cost of 5000
    // set earlier.
    rig.calendar.coins = 6200;
    rig.CardStateArrives();
    rig.CardsPlayed(3);
    std::vector<int> walletTokens;
    // Connected only after the fetch, so the list holds what is raised from opening the popup
    // onwards. The test expects a single event, carrying the backend's 6200.
    auto heard = EventCallbacks::WalletAmountsChangedEvent::Connect(
        [&](EventCallbacks::WalletAmountsChangedEvent& event) { walletTokens.push_back(event.tokens); });
    rig.controller->OpenMainPopup();
    rig.Frames();
    ASSERT_TRUE(rig.Shows("FinalPrize"));
    // Claims directly, so the reveal that the page asks for with one item is not needed.
    rig.controller->ClaimPromoReward();
    rig.Frames();
    EXPECT_FALSE(rig.Shows("FinalPrize"));
    EXPECT_FALSE(rig.Shows("Calendar"));
    EXPECT_EQ(walletTokens, std::vector<int>{6200});
}

}  // namespace
}  // namespace promotions::testing
