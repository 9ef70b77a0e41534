#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/events/WalletAmountsChangedEvent.h"
#include "platform/text/IsoDateTime.h"
#include "promotions/BingoChestsRig.h"
#include "promotions/ImageOrders.h"

namespace promotions::testing {
namespace {

using platform::text::DateTime;
using platform::text::IsoDateTime;

const std::set<int> kFirstEight = {1, 2, 3, 4, 5, 6, 7, 8};

// The fetch that follows the card state: typed, with the promotion's own qualifier and an unset
// "idfa"; the deletion is untyped, so its "idfa" is an empty text.
TEST(BingoChestControllerTest, TheStateIsFetchedAfterEachCardStateWithThePromotionsQualifier) {
    BingoChestsRig rig;
    rig.CardStateArrives();
    rig.CardStateArrives();
    ASSERT_EQ(rig.functions->CallCount(kChests), 2u);
    const auto& call = rig.functions->Calls().back();
    EXPECT_EQ(call.qualifier, "promo-alias");
    EXPECT_EQ(
        nlohmann::json::parse(call.payload),
        (nlohmann::json{
            {"gameName", "tarrowin"}, {"UID", "player-1"}, {"promo", "bingochests"}, {"idfa", nullptr}}));
    ASSERT_TRUE(BingoChestController::mostRecentChestState);
    EXPECT_EQ(BingoChestController::promoReturnedWallet.coins, 1200);
    EXPECT_TRUE(rig.controller->bingoChestsLaunchButton->activeSelf());

    // Off in the configuration: nothing is asked.
    BingoChestController::PromoInfo->isEnabled = false;
    rig.CardStateArrives();
    EXPECT_EQ(rig.functions->CallCount(kChests), 2u);
}

TEST(BingoChestControllerTest, AFailedFetchIsLoggedAndKeepsThePreviousState) {
    BingoChestsRig rig;
    rig.CardStateArrives();
    const auto kept = BingoChestController::mostRecentChestState;
    rig.answer = [](const nlohmann::json&) {
        return platform::cloud::ScriptedCloudFunctions::FunctionError("down for maintenance");
    };
    rig.CardStateArrives();
    EXPECT_TRUE(rig.log.Contains(platform::log::Level::Error, "PromoState alias: promo-alias"));
    EXPECT_TRUE(rig.log.Contains(platform::log::Level::Error, "Error receiving bingo chests state: "));
    EXPECT_EQ(BingoChestController::mostRecentChestState, kept);
}

// An unlimited calendar that this client refuses: deleted once, fetched again, and when the fresh
// state is unlimited again the promotion is hidden for the rest of the run.
TEST(BingoChestControllerTest, ARefusedUnlimitedCalendarIsDeletedOncePerRun) {
    BingoChestsRig rig(/*shouldBeOnV2=*/false);
    rig.calendar.unlimited = true;
    rig.CardStateArrives();
    EXPECT_EQ(rig.functions->CallCount(kDeleteState), 1u);
    EXPECT_EQ(nlohmann::json::parse(rig.functions->PayloadsOf(kDeleteState).front())["idfa"], "");
    EXPECT_EQ(rig.functions->CallCount(kChests), 2u);
    EXPECT_TRUE(rig.controller->stateDeletedForReverse);
    EXPECT_FALSE(BingoChestController::mostRecentChestState);
    EXPECT_FALSE(rig.controller->bingoChestsLaunchButton->activeSelf());
    rig.CardStateArrives();
    EXPECT_EQ(rig.functions->CallCount(kDeleteState), 1u);

    // A daily calendar after the deletion is taken.
    rig.calendar.unlimited = false;
    rig.CardStateArrives();
    EXPECT_TRUE(BingoChestController::mostRecentChestState);
    EXPECT_TRUE(rig.controller->bingoChestsLaunchButton->activeSelf());
}

TEST(BingoChestControllerTest, ServerDatesReadWithOrWithoutLeadingZeros) {
    EXPECT_EQ(BingoChestController::ParseBackendDate("2024-3-7"), DateTime::FromParts(2024, 3, 7).value());
    EXPECT_EQ(BingoChestController::ParseBackendDate("2024-03-07"), DateTime::FromParts(2024, 3, 7).value());
    for (const char* unreadable : {"", "2024-3", "2024-x-7", "2024-13-1"}) {
        EXPECT_FALSE(BingoChestController::ParseBackendDate(unreadable)) << unreadable;
    }
}

// Every completed card counts; the count is reset only when an accepted state carries another day of
// the month than the last reset.
TEST(BingoChestControllerTest, CardsPlayedTodayResetsOnANewBackendDay) {
    BingoChestsRig rig;
    rig.calendar.start = "2024-3-5";
    rig.CardStateArrives();
    EXPECT_EQ(rig.preferences.GetInt(BingoChestController::kDayLastSetKey), 5);
    rig.CardsPlayed(2);
    EXPECT_EQ(rig.controller->getRemainingCards(), 1);
    EXPECT_FALSE(rig.controller->hasPlayedEnoughCards());
    rig.CardStateArrives();
    EXPECT_EQ(rig.preferences.GetInt(BingoChestController::kCardsPlayedTodayKey), 2);
    rig.CardsPlayed(1);
    EXPECT_TRUE(rig.controller->hasPlayedEnoughCards());

    rig.calendar.today = 1;
    rig.CardStateArrives();
    EXPECT_EQ(rig.preferences.GetInt(BingoChestController::kCardsPlayedTodayKey), 0);
    EXPECT_EQ(rig.preferences.GetInt(BingoChestController::kDayLastSetKey), 6);

    // The 6th of the next month reads as the same day.
    rig.CardsPlayed(1);
    rig.calendar.start = "2024-4-6";
    rig.calendar.today = 0;
    rig.CardStateArrives();
    EXPECT_EQ(rig.preferences.GetInt(BingoChestController::kCardsPlayedTodayKey), 1);
}

TEST(BingoChestControllerTest, TheLaunchButtonPicksTheScreen) {
    BingoChestsRig rig;
    rig.CardStateArrives();
    rig.controller->OpenMainPopup();
    rig.Frames();
    EXPECT_TRUE(rig.Shows("NotEnoughCards"));
    EXPECT_EQ(rig.TextAt("NotEnoughCards/Panel/Message"), "Play 3 more cards to unlock today's chest!");
    EXPECT_EQ(rig.TextAt("Menu/BingoChestsButton/PlayMoreCards/Text"), "Play 3 more cards");

    rig.CardsPlayed(3);
    rig.controller->OpenMainPopup();
    rig.Frames();
    EXPECT_TRUE(rig.Shows("Calendar/Rules"));
    EXPECT_FALSE(rig.Shows("NotEnoughCards"));

    // A complete cycle not yet shown: the final prize comes first, once.
    rig.calendar.complete = true;
    rig.calendar.items = 2;
    rig.CardStateArrives();
    rig.controller->OpenMainPopup();
    rig.Frames();
    EXPECT_TRUE(rig.Shows("FinalPrize"));
    EXPECT_EQ(rig.TextAt("FinalPrize/Panel/PrizesWon/ItemsFound"), "You found 2 Items!");
    rig.controller->OpenMainPopup();
    rig.Frames();
    EXPECT_TRUE(rig.Shows("Calendar"));
}

// Door 9 of the daily calendar asks first: declining sends nothing and frees the guard; accepting
// sends the claim.
TEST(BingoChestControllerTest, TheFinalDoorAsksForConfirmation) {
    BingoChestsRig rig;
    rig.calendar.today = 8;
    rig.calendar.opened = kFirstEight;
    rig.CardStateArrives();
    rig.CardsPlayed(3);
    rig.OpenCalendar();
    const size_t fetches = rig.functions->CallCount(kChests);
    rig.Tap(9);
    EXPECT_TRUE(rig.Shows("Calendar/LastDayWarning"));
    EXPECT_EQ(rig.functions->CallCount(kChests), fetches);
    rig.Screen("Calendar/LastDayWarning/Panel/DeclineButton")->GetComponent<platform::ui::Button>()->Click();
    rig.Frames(3);
    EXPECT_FALSE(rig.Shows("Calendar/LastDayWarning"));
    EXPECT_EQ(rig.functions->CallCount(kChests), fetches);
    EXPECT_FALSE(rig.controller->claimInProgress);

    rig.Tap(9);
    rig.calendar.opened.insert(9);
    rig.calendar.complete = true;
    rig.Screen("Calendar/LastDayWarning/Panel/AcceptButton")->GetComponent<platform::ui::Button>()->Click();
    rig.Frames(3);
    ASSERT_EQ(rig.functions->CallCount(kChests), fetches + 1);
    EXPECT_EQ(rig.ChestPayloads().back()["index"], 9);
    EXPECT_EQ(rig.functions->Calls().back().qualifier, "promo-alias");
    // An empty door of a complete cycle: the final prize after 1.5 seconds.
    EXPECT_FALSE(rig.Shows("FinalPrize"));
    rig.Frames(100);
    EXPECT_TRUE(rig.Shows("FinalPrize"));
}

// While a claim is on its way no other door is claimed; a failed claim frees the guard and says so,
// so the door can be tried again.
TEST(BingoChestControllerTest, TheClaimGuardHoldsUntilTheAnswerAndAFailureFreesIt) {
    BingoChestsRig rig;
    rig.calendar.today = 2;
    rig.CardStateArrives();
    rig.CardsPlayed(3);
    rig.OpenCalendar();
    const size_t fetches = rig.functions->CallCount(kChests);
    rig.answer = [](const nlohmann::json&) {
        return platform::cloud::ScriptedCloudFunctions::FunctionError("door 3 is already open");
    };
    rig.functions->SetHolding(true);
    rig.controller->ClaimTokenReward(rig.Door(3));
    rig.controller->ClaimTokenReward(rig.Door(2));
    EXPECT_TRUE(rig.log.Contains(
        platform::log::Level::Error,
        "BingoChestController - Tried to claim another door whilst the one was being claimed"));
    rig.functions->SetHolding(false);
    rig.functions->ReleaseHeld();
    rig.Frames(3);
    EXPECT_EQ(rig.functions->CallCount(kChests), fetches + 1);
    EXPECT_FALSE(rig.controller->claimInProgress);
    EXPECT_TRUE(rig.Shows("Calendar/ErrorPopup"));
    EXPECT_FALSE(rig.busyPanel->activeSelf());
    EXPECT_EQ(rig.Door(3).buttonState, ChestButtonState::CurrentDay);

    rig.answer = nullptr;
    rig.calendar.opened = {3};
    rig.calendar.types[2] = "token";
    rig.calendar.amount = 2500;
    rig.controller->ClaimTokenReward(rig.Door(3));
    rig.Frames(3);
    EXPECT_EQ(rig.functions->CallCount(kChests), fetches + 2);
    EXPECT_EQ(rig.Door(3).buttonState, ChestButtonState::Unlocked);
    EXPECT_EQ(rig.advert->loadRequests, 1);
}

// A token door: the reward pop-up shows it and the wallet hears of it only when it is banked; in a
// complete cycle the bank leads to the final prize instead.
TEST(BingoChestControllerTest, ARewardReachesTheWalletWhenBanked) {
    BingoChestsRig rig;
    rig.CardStateArrives();
    rig.CardsPlayed(3);
    rig.OpenCalendar();
    std::vector<int> walletTokens;
    auto heard = EventCallbacks::WalletAmountsChangedEvent::Connect(
        [&](EventCallbacks::WalletAmountsChangedEvent& event) { walletTokens.push_back(event.tokens); });
    rig.calendar.opened = {1};
    rig.calendar.types[0] = "token";
    rig.calendar.amount = 2500;
    rig.calendar.coins = 3700;
    rig.Tap(1);
    EXPECT_TRUE(rig.Shows("Calendar/RewardPopup"));
    EXPECT_EQ(rig.TextAt("Calendar/RewardPopup/Panel/Heading"), "YOU WON TOKENS!!");
    EXPECT_EQ(rig.TextAt("Calendar/RewardPopup/Panel/Amount"), "+2,500");
    EXPECT_TRUE(walletTokens.empty());
    rig.Screen("Calendar/RewardPopup/Panel/BankButton")->GetComponent<platform::ui::Button>()->Click();
    rig.Frames();
    EXPECT_FALSE(rig.Shows("Calendar/RewardPopup"));
    EXPECT_EQ(walletTokens, std::vector<int>{3700});
}

// The unlimited calendar: the free chest's time comes from the backend's last claim plus 22 hours;
// the countdown runs while none is free, and a state with a free chest opens every door for free.
TEST(BingoChestControllerTest, TheUnlimitedCalendarCountsDownToTheNextFreeChest) {
    BingoChestsRig rig;
    rig.calendar.unlimited = true;
    rig.calendar.canOpenChestsWithRV = true;
    rig.calendar.opened = {4};
    rig.calendar.lastClaimed = "2024-03-05T09:30:00";
    rig.CardStateArrives();
    rig.CardsPlayed(3);
    EXPECT_EQ(rig.preferences.GetString(BingoChestController::kFreeChestDeadlineKey), "2024-03-06T07:30:00Z");
    DateTime serverNow = DateTime::FromParts(2024, 3, 5, 10, 24, 51).value();
    rig.popup->serverNow = [&serverNow] {
        return serverNow;
    };
    rig.OpenCalendar();
    EXPECT_EQ(rig.TextAt("Calendar/Main/DescriptionText"), "Unlock 1 FREE chest in \n 21:05:09");
    EXPECT_TRUE(rig.Shows("Calendar/Main/WatchAdText"));
    EXPECT_FALSE(rig.Shows("Calendar/Main/DayText"));
    EXPECT_EQ(rig.Door(1).buttonState, ChestButtonState::PreviousDay);
    EXPECT_EQ(rig.Door(4).buttonState, ChestButtonState::Unlocked);
    EXPECT_FALSE(rig.controller->hasUnclaimedChests());
    serverNow = serverNow + platform::text::TimeSpan::FromSeconds(10);
    rig.Frames();
    EXPECT_EQ(rig.TextAt("Calendar/Main/DescriptionText"), "Unlock 1 FREE chest in \n 21:04:59");

    // The wait is over: the next state has the free chest.
    rig.calendar.canOpenFreeChest = true;
    rig.CardStateArrives();
    rig.OpenCalendar();
    EXPECT_EQ(rig.TextAt("Calendar/Main/DescriptionText"), "Unlock 1 FREE chest NOW!");
    EXPECT_FALSE(rig.Shows("Calendar/Main/WatchAdText"));
    EXPECT_TRUE(rig.controller->hasUnclaimedChests());
    for (int door : {1, 2, 9}) {
        EXPECT_EQ(rig.Door(door).buttonState, ChestButtonState::CurrentDay) << door;
        EXPECT_FALSE(rig.Door(door).NumberIcon->activeSelf()) << door;
    }

    // Opening it starts the wait on the device's clock until the backend's time comes.
    rig.controller->utcNow = [] {
        return DateTime::FromParts(2024, 3, 5, 11, 0, 0).value();
    };
    rig.calendar.canOpenFreeChest = false;
    rig.calendar.opened = {4, 2};
    rig.calendar.lastClaimed = "";
    rig.Tap(2);
    EXPECT_EQ(rig.preferences.GetString(BingoChestController::kFreeChestDeadlineKey), "2024-03-06T09:00:00Z");
    EXPECT_EQ(rig.Door(1).buttonState, ChestButtonState::PreviousDay);
}

// A door opened after a video: the ad is counted at the backend before the claim goes.
TEST(BingoChestControllerTest, AMissedDoorOpensAfterAWatchedAdThatIsCountedFirst) {
    BingoChestsRig rig;
    rig.calendar.today = 2;
    rig.CardStateArrives();
    rig.CardsPlayed(3);
    rig.OpenCalendar();
    EXPECT_TRUE(rig.Door(1).watchAdIcon->activeSelf());
    EXPECT_EQ(rig.Door(3).buttonState, ChestButtonState::CurrentDay);
    EXPECT_EQ(rig.Door(4).buttonState, ChestButtonState::Locked);
    EXPECT_TRUE(rig.Door(4).NumberIcon->activeSelf());
    EXPECT_EQ(rig.TextAt("Calendar/Main/DayText"), "DAY 3");
    EXPECT_EQ(rig.TextAt("Calendar/Main/TimerText"), "Ends in 6 days");

    // No video within six seconds: nothing is claimed.
    const size_t fetches = rig.functions->CallCount(kChests);
    rig.Tap(1);
    EXPECT_TRUE(rig.busyPanel->activeSelf());
    rig.Frames(400);
    EXPECT_FALSE(rig.busyPanel->activeSelf());
    EXPECT_TRUE(rig.log.Contains("Video is loaded: False"));
    EXPECT_EQ(rig.functions->CallCount(kChests), fetches);

    rig.advert->loaded = true;
    rig.Tap(1);
    ASSERT_EQ(rig.advert->shows, 1);
    rig.calendar.opened = {1};
    rig.advert->success();
    rig.Frames(3);
    ASSERT_EQ(rig.functions->CallCount(kAdsWatched), 1u);
    EXPECT_EQ(rig.ChestPayloads().back()["index"], 1);
    const auto& calls = rig.functions->Calls();
    size_t counted = calls.size(), claimed = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        counted = calls[i].functionName == kAdsWatched ? i : counted;
        claimed = calls[i].functionName == kChests ? i : claimed;
    }
    EXPECT_LT(counted, claimed);
    EXPECT_NE(std::find(rig.recorded.begin(), rig.recorded.end(), "Bingo_Chests/Ad_Finished_Rewarded/1/"),
              rig.recorded.end());
}

// Item doors show the icons in the dealt order whatever their numbers.
TEST(BingoChestControllerTest, ItemIconsFollowTheDealtOrder) {
    BingoChestsRig rig;
    rig.calendar.types = {"", "item", "", "", "item", "", "item", "", ""};
    rig.calendar.showUnopened = true;
    rig.calendar.opened = {2, 7};
    rig.CardStateArrives();
    rig.controller->imageOrders.winningSpritesOrder = {3, 0, 1, 2, 4, 5, 6, 7, 8};
    // Door 5 is the second item door.
    EXPECT_EQ(rig.controller->getWinningSprite(5), rig.controller->WinningSprites[0]);
    EXPECT_EQ(rig.controller->getWinningImageIndexes(), (std::vector<int32_t>{3, 1}));
}

TEST(ImageOrdersTest, TheFileRoundTripsAndRefusesWhatItDidNotWrite) {
    server::testing::TemporaryFolder folder;
    const auto file = folder.path() / ImageOrders::kFileName;
    EXPECT_FALSE(ImageOrders::Read(file).value().has_value());
    const ImageOrders orders{{3, 0, 1, 2}, {8, 7, 6, 5, 4, 3, 2, 1, 0}};
    ASSERT_TRUE(ImageOrders::Write(file, orders).ok());
    EXPECT_EQ(ImageOrders::Read(file).value(), orders);
    for (const std::string& damaged : {std::string("TIO1\x05"), std::string("nonsense"),
                                       std::string("TIO1\x01\0\0\0\x07\0\0\0\x00\0\0\0", 16) + "x"}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_FALSE(ImageOrders::Read(file).ok());
    }
}

// The orders are dealt while no door is open and kept from the first open door on; one too short for
// the images is dealt again and stored, with a warning.
TEST(BingoChestControllerTest, ImageOrdersAreKeptFromTheFirstOpenDoorAndAShortOneIsDealtAgain) {
    BingoChestsRig rig;
    const auto file = rig.folder.path() / ImageOrders::kFileName;
    rig.CardStateArrives();
    const ImageOrders dealt = ImageOrders::Read(file).value().value();
    EXPECT_EQ(dealt.winningSpritesOrder.size(), rig.controller->WinningSprites.size());
    EXPECT_EQ(dealt, rig.controller->imageOrders);

    rig.calendar.opened = {1};
    const ImageOrders stored{{8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    ASSERT_TRUE(ImageOrders::Write(file, stored).ok());
    rig.CardStateArrives();
    EXPECT_EQ(rig.controller->imageOrders, stored);

    ASSERT_TRUE(ImageOrders::Write(file, ImageOrders{{1, 0}, stored.losingSpritesOrder}).ok());
    rig.CardStateArrives();
    EXPECT_TRUE(rig.log.Contains(platform::log::Level::Warning, "the stored image order is too short"));
    EXPECT_EQ(rig.controller->imageOrders.winningSpritesOrder.size(), 9u);
    EXPECT_EQ(ImageOrders::Read(file).value().value(), rig.controller->imageOrders);

    std::filesystem::remove(file);
    rig.CardStateArrives();
    EXPECT_TRUE(rig.log.Contains("file does not exist"));
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace promotions::testing
