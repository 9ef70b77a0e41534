#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/CardPlayRig.h"
#include "cards/SlotButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cards {
namespace {

using testing::Card;
using testing::Json;
using testing::Outcome;

// Adds short readers for the checks below to the shared rig. LastClaim takes the back of claims,
// so at least one claim must have been sent before it is called.
class GameplayControllerTest : public testing::CardPlayRig {
  protected:
    std::string Text(const platform::Ref<platform::ui::Text>& text) const { return text->text; }
    bool PopupShown() const { return play->got3PopUp->activeSelf(); }
    const Json& LastClaim() const { return claims.back(); }
};

TEST_F(GameplayControllerTest, OpeningACardShowsItAndDealsFromItsFirstUnclaimedSpin) {
    // Two of five spins are done, which is where 3/5 and the deal from index 2 come from: 5 - 2 =
    // 3 left, and outcomes 0 and 1 are claimed.
    ReceiveState(Json::array({Card(
        "Card2", Json::array({Outcome(0, 0, true), Outcome(1, 5, true), Outcome(0), Outcome(0), Outcome(0)}),
        2)}));
    OpenCard("Card2");
    ASSERT_TRUE(play->isOpen());

    EXPECT_EQ(Text(play->spinAmountText), "3/5");
    EXPECT_EQ(Text(play->bottomText), "Press To Spin!");
    EXPECT_EQ(Text(play->jackpotText), "= <b>$</b>250 Jackpot");
    EXPECT_EQ(play->BG->sprite, "Card2-background");
    EXPECT_EQ(play->title->sprite, "Card2-title");
    EXPECT_EQ(play->winImage->sprite, "Card2-jackpot");
    EXPECT_EQ(play->colorController->slotMachineParts[0]->color, platform::Color(0.8f, 0.1f, 0.2f, 1));
    EXPECT_EQ(play->colorController->spinBtnStand->color, platform::Color(0.1f, 0.9f, 0.3f, 1));

    // The card's five symbols, the money symbol in the chosen currency's picture, the two shared ones.
    ASSERT_EQ(play->rows.size(), 8U);
    // Exactly one row may carry the currency picture; the rest of the eight are the card's five
    // symbols and the two shared ones.
    EXPECT_EQ(std::count_if(play->rows.begin(), play->rows.end(),
                            [](const RowInformation& row) { return row.rowImage == "symbol_usd"; }),
              1);
    for (const auto& payline : play->slots) {
        EXPECT_EQ(payline->spinner->gameObject().childCount(), 11U);
    }
    ASSERT_EQ(play->spinEnds.size(), 5U);
    // Addresses are compared, not values: a spin end points at the outcome inside the state
    // itself. Resizing or replacing that outcomes list while the card is open would leave these
    // pointers dangling.
    EXPECT_EQ(play->spinEnds[2].info, &StateOf("Card2").outcomes[2]);
    const auto transitions = EventsNamed("Transition");
    ASSERT_FALSE(transitions.empty());
    EXPECT_EQ(transitions.back()->location, "Card2");
    // The first card opened brings up the help once and sets the seen flag; the jackpot test below
    // checks that a second card does not bring it up again.
    EXPECT_EQ(HelpScreensOpened(), 1U);
    EXPECT_TRUE(play->SeenHowToPay->Value());

    ASSERT_TRUE(PressSpin());
    // The count drops on the press, not when the spin finishes. curentSpin is the index into
    // outcomes, so the third spin is number 2.
    EXPECT_EQ(Text(play->spinAmountText), "2/5");
    EXPECT_EQ(Text(play->bottomText), "Wait for it...");
    EXPECT_EQ(play->curentSpin, 2);
    EXPECT_TRUE(app::UiStateMachine::isAnimating);
    EXPECT_FALSE(play->spinBtn->interactable());
}

TEST_F(GameplayControllerTest, ALosingSpinClaimsFirstStopsTheReelsApartAndFinishes) {
    ReceiveState(Json::array({Card("Card0", Json::array({Outcome(0), Outcome(0), Outcome(0)}))}),
                 Json::array(), 30);
    OpenCard("Card0");
    // Copied before the press, so the comparison at the end uses the stops that were dealt when
    // the card opened.
    const std::array<int32_t, 3> stops = play->spinEnds[0].endSprites;

    ASSERT_TRUE(PressSpin());
    // The claim leaves with the first reel, before anything has moved.
    ASSERT_EQ(claims.size(), 1U);
    // The spin number in the claim counts from zero and the amount travels as a string, even when
    // nothing was won.
    EXPECT_EQ(LastClaim(), (Json{{"FBid", testing::kPlayer},
                                 {"machineName", "Card0"},
                                 {"machineSpinNumber", 0},
                                 {"winType", 0},
                                 {"amount", "0"},
                                 {"gameName", "tarrowin"}}));
    auto spinning = [this] {
        std::vector<bool> reels;
        for (const auto& payline : play->slots) {
            reels.push_back(payline->spinner->spinning);
        }
        return reels;
    };
    // The reels start one after another: only the first turns at once, the second has joined by
    // 0.25 s, and the third by 0.45 s in total.
    EXPECT_EQ(spinning(), (std::vector<bool>{true, false, false}));
    Seconds(0.25);
    EXPECT_EQ(spinning(), (std::vector<bool>{true, true, false}));
    Seconds(0.2);
    EXPECT_EQ(spinning(), (std::vector<bool>{true, true, true}));

    RunUntil([this] { return !play->played; });
    const std::vector<std::string> shown = Paylines();
    for (size_t reel = 0; reel < 3; ++reel) {
        // A stop is an index into rows, so the picture shown on each payline has to be the one
        // that row names.
        EXPECT_EQ(shown[reel], play->rows[static_cast<size_t>(stops[reel])].rowImage) << "reel " << reel;
    }
    // A losing spin may show two equal pictures, but three would read as a win.
    EXPECT_FALSE(shown[0] == shown[1] && shown[1] == shown[2]);
    EXPECT_EQ(Text(play->bottomText), "Spin Again!");
    ASSERT_EQ(EventsNamed("Nothing_Won").size(), 1U);
    EXPECT_EQ(EventsNamed("Nothing_Won")[0]->location, "Card0");
    EXPECT_FALSE(PopupShown());

    const Slot& state = StateOf("Card0");
    // A finished spin leaves two marks that must agree: its outcome is claimed and the machine's
    // spin count goes up by one.
    EXPECT_TRUE(state.outcomes[0].isClaimed);
    EXPECT_EQ(state.spinsDoneOnMachine, 1);
    EXPECT_TRUE(play->spinBtn->interactable());
    EXPECT_FALSE(app::UiStateMachine::isAnimating);
    // The claim's answer gave the new total spin count and the balances the next coin flight announces.
    EXPECT_EQ(lobby->localSpinsPlayed, 31);
    ASSERT_TRUE(play->_mostRecentWallet);
    EXPECT_EQ(play->coinAnimations->newTotalToken, 40);
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(log.Contains("passed connection check in Spin"));
    EXPECT_TRUE(log.Contains("testing - Sending off 0"));
    EXPECT_TRUE(log.Contains("coins: 40 money: 1.5 spins: 31"));
}

TEST_F(GameplayControllerTest, TheWinSequenceMakesAMoneyWinThatWaitsForBank) {
    // The scheduled win is keyed by the total spin count before the spin: 12 here.
    ReceiveState(Json::array({Card("Card1", Json::array({Outcome(1, 25), Outcome(0)}))}),
                 Json::array({{{"spinNumber", 11}, {"amount", 3}}, {{"spinNumber", 12}, {"amount", 12.5}}}),
                 12);
    OpenCard("Card1");
    // Set before the spin, since the claim is answered while the reels are still turning.
    claimAnswer = {{"spinsDone", 12}, {"coins", 40}, {"money", 14.0}};

    SpinToResult();
    // The outcome was dealt as 25 tokens, type 1. The sequence entry for spin 12 turns it into
    // type 2 with amount 12.5, and the entry for spin 11 is left out of play.
    EXPECT_EQ(LastClaim()["winType"], 2);
    EXPECT_EQ(LastClaim()["amount"], "12.5");
    // The override is written into the state's own outcome, so later readers of the card see the
    // money win too.
    EXPECT_EQ(StateOf("Card1").outcomes[0].winType, 2);
    EXPECT_TRUE(log.Contains("testing - hit 12"));
    EXPECT_EQ(Paylines(), (std::vector<std::string>(3, "symbol_usd")));

    EXPECT_EQ(play->winType, 2);
    EXPECT_FLOAT_EQ(play->amount, 12.5f);
    const auto won = EventsNamed("Money_Won");
    ASSERT_EQ(won.size(), 1U);
    EXPECT_EQ(won[0]->location, "Card1");
    EXPECT_FLOAT_EQ(won[0]->numberInfo, 12.5f);
    EXPECT_EQ(won[0]->eventDescription2, "USD");
    // The second number of the event is the money balance from the claim's answer, not the amount
    // won.
    EXPECT_FLOAT_EQ(won[0]->numberInfo2, 14.0f);

    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(play->got3PopupText->text, "$12.50");
    EXPECT_EQ(play->got3PopupImage->sprite, "symbol_usd_glow");
    EXPECT_TRUE(play->BankButton->activeSelf());
    EXPECT_FALSE(play->QuickCloseButton->activeSelf());
    // Three seconds is well past the 0.75 s after which a token win starts closing by itself.
    Seconds(3);
    EXPECT_TRUE(PopupShown()) << "a money win stays until Bank";
    EXPECT_FALSE(play->spinBtn->interactable());
    EXPECT_TRUE(announced.empty());

    ASSERT_TRUE(play->BankButton->GetComponent<platform::ui::Button>()->Click());
    RunUntil([this] { return !PopupShown(); }, 60);
    RunUntil([this] { return !announced.empty(); }, 60);
    // The pair is tokens and money, both from the claim's answer: 40 and 14.
    EXPECT_EQ(announced.back(), (std::pair<int, float>{40, 14.0f}));
    EXPECT_FLOAT_EQ(values.money().Value(), 14.0f);
    EXPECT_EQ(StateOf("Card1").spinsDoneOnMachine, 1);
    EXPECT_TRUE(play->spinBtn->interactable());
    EXPECT_FALSE(app::UiStateMachine::isAnimating);
    // The handlers for the finished pop-up have to be removed after use, or the next win's closing
    // would run them again.
    EXPECT_EQ(play->got3PopupFinishAnimation->OnComplete.ListenerCount(), 0U);
}

// The paylines learn their symbols in the physics steps, and about one frame in six has none: over
// thousands of seeded spins, every result read is the one dealt, wins and losses alike. The seeds are
// played in groups of three (600 spins each), so that the groups run side by side.
class GameplayControllerSeedsTest : public GameplayControllerTest,
                                    public ::testing::WithParamInterface<uint32_t> {};

TEST_P(GameplayControllerSeedsTest, EveryResultReadIsTheOneDealt) {
    constexpr uint32_t kSeedsPerGroup = 3;
    constexpr int kOutcomesPerCard = 25;
    int spins = 0;
    int misread = 0;
    const uint32_t firstSeed = 1 + GetParam() * kSeedsPerGroup;
    for (uint32_t seed = firstSeed; seed < firstSeed + kSeedsPerGroup; ++seed) {
        random.Seed(seed);
        Json cards = Json::array();
        for (int card = 0; card < 8; ++card) {
            Json outcomes = Json::array();
            for (int spin = 0; spin < kOutcomesPerCard; ++spin) {
                // A token win now and then: its pop-up closes by itself.
                outcomes.push_back(spin % 8 == 3 ? Outcome(1, static_cast<float>(spin % 16 == 3 ? 15 : 50))
                                                 : Outcome(0));
            }
            cards.push_back(Card("Card" + std::to_string(card), std::move(outcomes)));
        }
        ReceiveState(cards);
        for (int card = 0; card < 8; ++card) {
            OpenCard("Card" + std::to_string(card));
            for (int spin = 0; spin < kOutcomesPerCard; ++spin, ++spins) {
                RunUntil([this] { return play->spinBtn->interactable(); }, 300);
                SpinToResult();
                const SpinSetUp& dealt = play->spinEnds[static_cast<size_t>(play->curentSpin)];
                std::vector<std::string> expected;
                for (int32_t stop : dealt.endSprites) {
                    expected.push_back(play->rows[static_cast<size_t>(stop)].rowImage);
                }
                const bool dealtWin = dealt.info->winType == 1;
                if (Paylines() != expected || play->show3Hit != dealtWin) {
                    if (++misread <= 5) {
                        ADD_FAILURE() << "seed " << seed << ", card " << card << ", spin " << spin
                                      << ": read " << ::testing::PrintToString(Paylines()) << ", dealt "
                                      << ::testing::PrintToString(expected);
                    }
                }
            }
            RunUntil([this] { return BackInTheLobby(); }, 300);
        }
    }
    EXPECT_EQ(misread, 0) << "of " << spins << " spins";
}

INSTANTIATE_TEST_SUITE_P(ThreeThousandSpins, GameplayControllerSeedsTest, ::testing::Range(0U, 5U));

TEST_F(GameplayControllerTest, ATokenWinClosesItsPopUpByItself) {
    ReceiveState(Json::array({Card("Card3", Json::array({Outcome(1, 15), Outcome(0), Outcome(0)}))}));
    OpenCard("Card3");
    claimAnswer = {{"spinsDone", 0}, {"coins", 55}, {"money", 1.5}};

    SpinToResult();
    EXPECT_EQ(LastClaim()["winType"], 1);
    EXPECT_EQ(LastClaim()["amount"], "15");
    EXPECT_EQ(Paylines(), (std::vector<std::string>(3, "Card3-15")));
    const auto won = EventsNamed("Tokens_Won");
    ASSERT_EQ(won.size(), 1U);
    EXPECT_FLOAT_EQ(won[0]->numberInfo, 15);
    // A token win names no currency, and its second number is the token balance instead of the
    // money balance.
    EXPECT_FALSE(won[0]->eventDescription2.has_value());
    EXPECT_FLOAT_EQ(won[0]->numberInfo2, 55);

    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(play->got3PopupText->text, "15");
    EXPECT_EQ(play->got3PopupImage->sprite, "token_big");
    EXPECT_FALSE(play->BankButton->activeSelf());
    EXPECT_TRUE(play->QuickCloseButton->activeSelf());
    // 0.75 s, then the quarter-second finish animation.
    Seconds(0.9);
    // Closing takes 0.75 + 0.25 = 1 s, so at 0.9 s the pop-up is still up. The remaining 0.1 s is
    // about 6 frames at sixty a second, and the limit of 12 leaves some slack.
    EXPECT_TRUE(PopupShown());
    const int frames = RunUntil([this] { return !PopupShown(); }, 60);
    EXPECT_LE(frames, 12);
    RunUntil([this] { return !announced.empty(); }, 60);
    EXPECT_EQ(announced.back(), (std::pair<int, float>{55, 1.5f}));
    EXPECT_EQ(values.tokens().Value(), 55);
    EXPECT_EQ(StateOf("Card3").spinsDoneOnMachine, 1);
    EXPECT_TRUE(play->spinBtn->interactable());
}

// The coins announce the balances of the claim's answer. An answer that comes only after its spin
// has finished, coins and all, is announced when it comes: the wallet would show the balances
// before the win until the next one.
TEST_F(GameplayControllerTest, AClaimAnsweredAfterItsCoinsFlewIsAnnouncedWhenItComes) {
    ReceiveState(Json::array({Card("Card3", Json::array({Outcome(1, 15), Outcome(1, 5), Outcome(0)}))}));
    OpenCard("Card3");
    claimAnswer = {{"spinsDone", 0}, {"coins", 55}, {"money", 1.5}};

    // In time: nothing is announced before the coins fly.
    SpinToResult();
    ASSERT_TRUE(PopupShown());
    EXPECT_TRUE(announced.empty());
    RunUntil([this] { return !announced.empty(); }, 120);
    EXPECT_EQ(announced, (std::vector<std::pair<int, float>>{{55, 1.5f}}));

    // Late: the coins announce what was known, the answer its own balances once it comes.
    backend->SetHolding(true);
    claimAnswer["coins"] = 60;
    SpinToResult();
    // The second announcement repeats 55, the last balance known, because the answer with 60 is
    // still held.
    RunUntil([this] { return announced.size() == 2; }, 120);
    Seconds(1);
    EXPECT_EQ(announced.back(), (std::pair<int, float>{55, 1.5f}));
    // Exactly one answer may be waiting, the second spin's claim. The frames after it give the
    // answer time to arrive, and it must then cause one more announcement, the third.
    ASSERT_EQ(backend->ReleaseHeld(), 1U);
    Frames(2);
    ASSERT_EQ(announced.size(), 3U);
    EXPECT_EQ(announced.back(), (std::pair<int, float>{60, 1.5f}));
    EXPECT_EQ(values.tokens().Value(), 60);
}

// A claim answered more slowly than a spin and its pop-up: the next spin is dealt with the backend's
// count of the last answer plus the claims still out, so the scheduled money win lands on the spin the
// backend has it for.
TEST_F(GameplayControllerTest, ClaimsStillOutCountTowardsTheWinSequence) {
    ReceiveState(Json::array({Card("Card3", Json::array({Outcome(1, 15), Outcome(0), Outcome(0)}))}),
                 Json::array({{{"spinNumber", 6}, {"amount", 0.25}}}), 5);
    OpenCard("Card3");
    backend->SetHolding(true);

    SpinToResult();
    RunUntil([this] { return play->spinBtn->interactable(); }, 300);
    ASSERT_EQ(claims.size(), 1U);
    EXPECT_EQ(LastClaim()["winType"], 1);
    EXPECT_EQ(outbox->Outstanding(testing::kPlayer), 1U);

    SpinToResult();
    EXPECT_EQ(Paylines(), (std::vector<std::string>(3, "symbol_usd")));
    EXPECT_FLOAT_EQ(play->amount, 0.25f);
    // Sent once the first claim is answered, as the money win of spin count 6.
    EXPECT_EQ(claims.size(), 1U);
    ASSERT_EQ(backend->ReleaseHeld(), 1U);
    Frames(2);
    ASSERT_EQ(backend->ReleaseHeld(), 1U);
    Frames(2);
    ASSERT_EQ(claims.size(), 2U);
    EXPECT_EQ(claims[1]["machineSpinNumber"], 1);
    EXPECT_EQ(claims[1]["winType"], 2);
    EXPECT_EQ(claims[1]["amount"], "0.25");
    EXPECT_EQ(lobby->localSpinsPlayed, 7);
    EXPECT_TRUE(outbox->Empty());
}

TEST_F(GameplayControllerTest, AJackpotLeavesTheCardOnceItsPopUpHasClosed) {
    // The placement checked below is only asked for with ad triggers on; the test of the last spin
    // shows the same exit with them off.
    backend::GameStatusChecker::UseAdTriggers = true;
    // Card5 is there so that another card can be opened after the jackpot, which shows whether the
    // screen was left ready for it.
    ReceiveState(Json::array({Card("Card4", Json::array({Outcome(3, 250), Outcome(0), Outcome(0)})),
                              Card("Card5", Json::array({Outcome(0)}))}));
    OpenCard("Card4");

    SpinToResult();
    EXPECT_EQ(LastClaim()["winType"], 3);
    EXPECT_EQ(Paylines(), (std::vector<std::string>(3, "Card4-jackpot")));
    EXPECT_EQ(play->winType, 3);
    EXPECT_FLOAT_EQ(play->amount, 250);
    EXPECT_EQ(EventsNamed("Money_Won").size(), 1U);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(play->got3PopupText->text, "$250.00");
    EXPECT_EQ(play->got3PopupImage->sprite, "Card4-glow");

    ASSERT_TRUE(play->BankButton->GetComponent<platform::ui::Button>()->Click());
    RunUntil([this] { return !completed.empty(); }, 60);
    // The card is reported complete exactly once, even though spins remain on it.
    ASSERT_EQ(completed.size(), 1U);
    EXPECT_EQ(completed[0]->MachineName, "Card4");
    EXPECT_TRUE(placements.empty()) << "the ad moment comes a second later";
    Seconds(1.1);
    EXPECT_EQ(placements, (std::vector<std::string>{"gameplayToLobby"}));
    RunUntil([this] { return BackInTheLobby(); }, 120);

    // Two spins were never played, and the jackpot spin does not count as done.
    const Slot& state = StateOf("Card4");
    // Completion does not follow from the spin count here: the card is complete with 0 of 3 spins
    // counted. Code that needs to know whether a card is finished must look at isComplete.
    EXPECT_EQ(state.spinsDoneOnMachine, 0);
    EXPECT_TRUE(state.isComplete);
    EXPECT_FALSE(ButtonOf("Card4")->activeSelf());
    EXPECT_FALSE(app::UiStateMachine::isAnimating);
    for (const auto& payline : play->slots) {
        EXPECT_EQ(payline->spinner->gameObject().childCount(), 0U) << "hiding the screen clears the reels";
    }

    // The next card opens without the help again, and its jackpot handlers are gone.
    OpenCard("Card5");
    EXPECT_EQ(HelpScreensOpened(), 1U);
    EXPECT_EQ(play->got3PopupFinishAnimation->OnComplete.ListenerCount(), 0U);
    EXPECT_EQ(Text(play->spinAmountText), "1/1");
}

TEST_F(GameplayControllerTest, TheLastSpinLeavesTheCard) {
    // One of two spins is already done, so this spin brings the count to 2 of 2 and the card has
    // to be left.
    ReceiveState(Json::array({Card("Card6", Json::array({Outcome(0, 0, true), Outcome(0)}), 1)}));
    OpenCard("Card6");
    SpinToResult();
    EXPECT_EQ(StateOf("Card6").spinsDoneOnMachine, 2);
    // The button stays off after the last spin, so no press can come in during the way back to the
    // lobby.
    EXPECT_FALSE(play->spinBtn->interactable());
    ASSERT_EQ(completed.size(), 1U);
    RunUntil([this] { return BackInTheLobby(); }, 200);
    EXPECT_TRUE(placements.empty()) << "ad triggers are off";
    EXPECT_TRUE(StateOf("Card6").isComplete);
}

// The finished card's counter and prompt ("0/1", "Spin Again!") fade out before the screen slides
// away; the next card opens with its own, shown.
TEST_F(GameplayControllerTest, AFinishedCardsCounterFadesAsItLeavesAndTheNextCardShowsItsOwn) {
    ReceiveState(
        Json::array({Card("Card6", Json::array({Outcome(0)})), Card("Card7", Json::array({Outcome(0)}))}));
    OpenCard("Card6");
    SpinToResult();
    RunUntil([this] { return play->spinAmountText->RenderedColor().a == 0; }, 30);
    EXPECT_EQ(play->spinAmountText->text, "0/1");
    EXPECT_EQ(play->spinAmountText->RenderedColor().a, 0);
    EXPECT_EQ(play->bottomText->RenderedColor().a, 0);
    EXPECT_FALSE(BackInTheLobby()) << "faded before the screen leaves";
    RunUntil([this] { return BackInTheLobby(); }, 200);

    OpenCard("Card7");
    EXPECT_EQ(play->spinAmountText->text, "1/1");
    EXPECT_EQ(play->spinAmountText->RenderedColor().a, 1);
    EXPECT_EQ(play->bottomText->RenderedColor().a, 1);
}

// A card received with every spin played but not complete: nothing starts, nothing counts it as
// finished, and the player is not kept on a screen with nothing to do.
TEST_F(GameplayControllerTest, ACardWithNoSpinLeftSaysDoneStartsNothingAndGoesBack) {
    ReceiveState(Json::array({Card("Card7", Json::array({Outcome(0, 0, true)}), 1)}));
    OpenCard("Card7");
    EXPECT_EQ(Text(play->spinAmountText), "0/1");
    ASSERT_TRUE(PressSpin());
    EXPECT_EQ(Text(play->bottomText), "Done");
    EXPECT_FALSE(app::UiStateMachine::isAnimating) << "going back is not locked";
    EXPECT_FALSE(play->played);
    RunUntil([this] { return BackInTheLobby(); }, 200);
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(completed.empty()) << "the card was never finished here";
    EXPECT_FALSE(StateOf("Card7").isComplete);
    EXPECT_EQ(StateOf("Card7").spinsDoneOnMachine, 1);
    EXPECT_FALSE(app::UiStateMachine::isAnimating);
    EXPECT_TRUE(ButtonOf("Card7")->activeSelf());

    // It opens again as it was.
    OpenCard("Card7");
    EXPECT_EQ(Text(play->spinAmountText), "0/1");
    EXPECT_TRUE(play->spinBtn->interactable());
}

TEST_F(GameplayControllerTest, OfflineTheSpinButtonDoesNothing) {
    ReceiveState(Json::array({Card("Card0", Json::array({Outcome(0)}))}));
    OpenCard("Card0");
    network.SetReachable(false);
    // The button itself takes the click; the connection check then stops the spin before any
    // claim, reel or text changes, so the player can press again once online.
    ASSERT_TRUE(PressSpin());
    EXPECT_TRUE(offline->gameObject().activeSelf());
    EXPECT_TRUE(claims.empty());
    EXPECT_FALSE(play->played);
    EXPECT_TRUE(play->spinBtn->interactable());
    EXPECT_FALSE(app::UiStateMachine::isAnimating);
    EXPECT_EQ(Text(play->bottomText), "Press To Spin!");
}

TEST_F(GameplayControllerTest, AFailedClaimStillShowsTheDealtResult) {
    ReceiveState(Json::array({Card("Card1", Json::array({Outcome(1, 50), Outcome(0)}))}), Json::array(), 4);
    OpenCard("Card1");
    failClaims = true;
    SpinToResult();
    // The result comes from the outcome dealt when the card opened, so it does not depend on the
    // claim succeeding.
    EXPECT_EQ(Paylines(), (std::vector<std::string>(3, "Card1-50")));
    EXPECT_FALSE(play->_mostRecentWallet);
    // The total spin count only moves with an answered claim and stays at 4, whereas the card's
    // own count below still goes to 1.
    EXPECT_EQ(lobby->localSpinsPlayed, 4);
    // Before any claim answer of this run the balance reported with the win is 0.
    ASSERT_EQ(EventsNamed("Tokens_Won").size(), 1U);
    EXPECT_FLOAT_EQ(EventsNamed("Tokens_Won")[0]->numberInfo2, 0);
    RunUntil([this] { return play->spinBtn->interactable(); }, 120);
    EXPECT_EQ(StateOf("Card1").spinsDoneOnMachine, 1);
}

// The win shown is paid: a claim that got no answer is sent again until the backend answers it, and
// its balances reach the wallet then.
TEST_F(GameplayControllerTest, AClaimWithoutAnswerIsSentAgainAndItsBalancesShown) {
    ReceiveState(Json::array({Card("Card3", Json::array({Outcome(1, 15), Outcome(0)}))}));
    OpenCard("Card3");
    backend->SetDown(true);
    SpinToResult();
    RunUntil([this] { return play->spinBtn->interactable(); }, 300);
    ASSERT_GE(backend->CallCount(testing::kClaimFunction), 1U);
    EXPECT_EQ(values.tokens().Value(), 40);

    claimAnswer = {{"spinsDone", 0}, {"coins", 55}, {"money", 1.5}};
    backend->SetDown(false);
    Seconds(ClaimOutbox::kLongestRetrySeconds);
    ASSERT_EQ(claims.size(), 1U);
    EXPECT_EQ(claims[0]["winType"], 1);
    EXPECT_EQ(values.tokens().Value(), 55);
    EXPECT_EQ(lobby->localSpinsPlayed, 1);
    EXPECT_TRUE(outbox->Empty());
}

TEST_F(GameplayControllerTest, ACardThatCannotBeDealtIsNotOpened) {
    // No symbol of the card pays 7 tokens.
    ReceiveState(Json::array(
        {Card("Card2", Json::array({Outcome(0), Outcome(1, 7)})), Card("Card3", Json::array({Outcome(0)}))}));
    // One outcome that cannot be dealt blocks the whole card, though its first outcome is a plain
    // losing spin. Card3 beside it stays playable.
    platform::GameObject* button = ButtonOf("Card2");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->GetComponent<platform::ui::Button>()->interactable());
    EXPECT_EQ(button->GetComponent<SlotButton>()->worth->text, CardDealCheck::kUnplayableLabel);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "the card Card2 cannot be dealt"));
    EXPECT_TRUE(ButtonOf("Card3")->GetComponent<platform::ui::Button>()->interactable());
    // Click reports false for a button that is not interactable, and the sixty frames after it
    // show that no delayed change of screen follows.
    EXPECT_FALSE(button->GetComponent<platform::ui::Button>()->Click());
    Frames(60);
    EXPECT_EQ(machine->currentState(), menu);

    // Reached some other way, the screen sets nothing up and goes back once it has slid in.
    GameplayController::currentMachine = button->GetComponent<SlotButton>()->machine;
    screen->GetComponent<platform::State>()->Enter();
    EXPECT_FALSE(play->isOpen());
    RunUntil([this] { return BackInTheLobby(); }, 200);
    EXPECT_TRUE(claims.empty());
    // Either no transition was recorded at all or the last one names another place. The emptiness
    // test comes first because back() needs an element.
    EXPECT_TRUE(EventsNamed("Transition").empty() || EventsNamed("Transition").back()->location != "Card2");
}

}  // namespace
}  // namespace cards
