/*
 * Plays scratch cards through the backend's functions and checks dealing, refresh periods, extra
 * cards for watched ads and the paying of claims. A test picks settings that make the deal
 * predictable, creates the player, fetches the state and builds its claims from the outcomes in
 * it. Claims of a card have to follow its spin order, so tests that want a particular spin first
 * claim those before it. Time moves only through the manual clock. After claims, the state is
 * fetched again, and several tests also compare the balances with the ledger.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "server/ServerOptions.h"
#include "server/ServerTestSupport.h"
#include "server/functions/CardCatalog.h"

namespace server::testing {
namespace {

constexpr const char* kPlayer = "device-guest-0001";

class CardFunctionsTest : public BackendTest {
  protected:
    // Loads the card definitions for comparison only and opens no backend. A test that needs its
    // own settings calls Open before CreatePlayer, because opening again starts on a fresh
    // database without the player.
    void SetUp() override {
        auto loaded = CardCatalog::Load(ServerOptions::DefaultCardsFile());
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        catalog_ = std::move(loaded).value();
    }

    // The first spin of any card with this win type, as {machine, index, amount}.
    struct Found {
        std::string machine;
        int index = -1;
        double amount = 0;
    };
    // Looks through the cards in the order of the state and through each card's spins from 0,
    // skipping claimed ones. When nothing fits, the result keeps its index of -1, so callers
    // assert that the index is at least 0 before using it.
    static Found FindSpin(const nlohmann::json& state, int winType) {
        for (const auto& machine : state["state"]["machines"]) {
            const auto& outcomes = machine["outcomes"];
            for (size_t i = 0; i < outcomes.size(); ++i) {
                if (outcomes[i]["winType"] == winType && !outcomes[i]["isClaimed"].get<bool>()) {
                    return {machine["machineName"], static_cast<int>(i), outcomes[i]["amount"]};
                }
            }
        }
        return {};
    }
    // The result refers into `state`, which must outlive it: keep the state in a variable unless
    // the value is used within the same expression. An unknown name gives a reference to a static
    // null value rather than a dangling one.
    static const nlohmann::json& Machine(const nlohmann::json& state, const std::string& name) {
        for (const auto& machine : state["state"]["machines"]) {
            if (machine["machineName"] == name) {
                return machine;
            }
        }
        static const nlohmann::json none;
        return none;
    }

    CardCatalog catalog_;
};

TEST_P(CardFunctionsTest, FirstFetchDealsOutcomesTheCardsOwnSymbolsCanShow) {
    // Four cards of 12 spins make 48 spins, and two money wins per card make 8 scheduled wins.
    // With a jackpot chance of 1.0, each card must hold a jackpot.
    Open(TestSettings({{"dailyRefreshAmounts", 4}, {"spinsPerMachine", 12}},
                      {{"tokenWinsPerCard", 4}, {"jackpotChance", 1.0}, {"moneyWinsPerCard", 2}}));
    CreatePlayer(kPlayer);
    const auto user = State(kPlayer);

    EXPECT_EQ(user["spinsDone"], 0);
    EXPECT_EQ(user["coins"], 0);
    EXPECT_EQ(user["currency"], "");
    const auto& machines = user["state"]["machines"];
    ASSERT_EQ(machines.size(), 4u);
    std::set<std::string> names;
    for (const auto& machine : machines) {
        const auto* card = catalog_.Find(machine["machineName"].get<std::string>());
        ASSERT_NE(card, nullptr) << machine["machineName"];
        names.insert(card->machineName);
        EXPECT_EQ(machine["mainPrize"], card->mainPrize);
        EXPECT_FALSE(machine["isComplete"].get<bool>());
        EXPECT_EQ(machine["spinsDoneOnMachine"], 0);
        EXPECT_EQ(machine["fileName"], card->fileName);
        ASSERT_EQ(machine["outcomes"].size(), 12u);
        int jackpots = 0;
        int tokens = 0;
        for (const auto& outcome : machine["outcomes"]) {
            // An outcome is dealt as nothing (0), tokens (1) or a jackpot (3). Money wins (2) do
            // not appear among the outcomes; they are scheduled in the win sequence, checked
            // further down.
            const int type = outcome["winType"];
            const double amount = outcome["amount"];
            if (type == 1) {
                ++tokens;
                // The amount has to be listed exactly once among the card's token amounts, so a
                // value listed twice in the definitions would fail here too.
                EXPECT_TRUE(std::count(card->tokenAmounts.begin(), card->tokenAmounts.end(),
                                       static_cast<int>(amount)) == 1)
                    << card->machineName << " dealt a token amount no symbol shows: " << amount;
            } else if (type == 3) {
                ++jackpots;
                EXPECT_EQ(amount, card->mainPrize);
            } else {
                EXPECT_EQ(type, 0);
                EXPECT_EQ(amount, 0);
            }
        }
        EXPECT_EQ(jackpots, 1);
        // The jackpot may land on a token win's spin and replace it.
        EXPECT_GE(tokens, 3);
        EXPECT_LE(tokens, 4);
    }
    EXPECT_EQ(names.size(), 4u) << "a card name is dealt once per state";

    const auto& sequence = user["state"]["winSequence"];
    // The sequence belongs to the whole state, not to one card: 4 cards with 2 wins each give 8
    // entries.
    ASSERT_EQ(sequence.size(), 8u);
    std::set<int> spinNumbers;
    for (const auto& entry : sequence) {
        spinNumbers.insert(entry["spinNumber"].get<int>());
        EXPECT_GE(entry["amount"].get<double>(), 0.01);
        EXPECT_LE(entry["amount"].get<double>(), 0.25);
    }
    // A set drops duplicates, so 8 numbers left from 8 entries means that no two wins share a
    // spin.
    EXPECT_EQ(spinNumbers.size(), 8u);
    EXPECT_GE(*spinNumbers.begin(), 0);
    // Spin numbers count across all the cards, from 0 to 47 for 4 cards of 12 spins.
    EXPECT_LT(*spinNumbers.rbegin(), 48);
}

TEST_P(CardFunctionsTest, CardsAreDealtOncePerRefreshPeriod) {
    CreatePlayer(kPlayer);
    const auto first = State(kPlayer);
    clock_.Advance(5 * kHourMs);  // 17:00, still the 06:00 period
    // The whole state is compared, so a fetch within the period may change nothing in it, not only
    // keep the same cards.
    EXPECT_EQ(State(kPlayer)["state"], first["state"]);

    clock_.Advance(kHourMs);  // 18:00, a new period
    const auto second = State(kPlayer);
    // The creation timestamp tells one deal from another; the cards' names could repeat by chance.
    EXPECT_NE(second["state"]["creationTimestamp"], first["state"]["creationTimestamp"]);
    EXPECT_EQ(second["state"]["machines"].size(), 3u);
    for (const auto& machine : second["state"]["machines"]) {
        EXPECT_EQ(machine["spinsDoneOnMachine"], 0);
    }
    // 03:00 next day still belongs to the 18:00 period.
    clock_.Advance(9 * kHourMs);
    EXPECT_EQ(State(kPlayer)["state"]["creationTimestamp"], second["state"]["creationTimestamp"]);
}

TEST_P(CardFunctionsTest, ExtraCardsLowerTheDaysRefreshesAndAreRefusedAtZero) {
    // Three cards to begin with, then two more for each of the two refreshes: the counts below go
    // from 3 to 5 to 7.
    Open(TestSettings({{"dailyRefreshAmounts", 3}, {"objectsAfterAdWatched", 2}, {"amountOfAdRefreshes", 2}},
                      {{"jackpotChance", 0.0}}));
    CreatePlayer(kPlayer);
    // The player's first deal does not use up a refresh.
    EXPECT_EQ(State(kPlayer)["state"]["refreshesRemaining"], 2);
    const nlohmann::json extra{{"FBid", kPlayer}, {"gameName", "tarrowin"}, {"getExtraCards", true}};
    const nlohmann::json watched{{"FBid", kPlayer}, {"type", "adsWatched"}};

    // Each deal is paid for by an ad watched that day; one ad pays one deal.
    EXPECT_NE(ErrorMessage("korvane-dev-getState", extra).find("extra cards follow a watched ad"),
              std::string::npos);
    // An ad that was only started does not count: the next request is still told that 0 ads were
    // watched.
    Answer("Korvane-incrementAdsWatched", {{"FBid", kPlayer}, {"type", "adsStarted"}});
    EXPECT_NE(ErrorMessage("korvane-dev-getState", extra).find("0 ads were watched"), std::string::npos);
    Answer("Korvane-incrementAdsWatched", watched);
    auto user = Answer("korvane-dev-getState", extra);
    EXPECT_EQ(user["state"]["refreshesRemaining"], 1);
    // Extra cards join those in play instead of replacing them: 3 + 2 = 5.
    EXPECT_EQ(user["state"]["machines"].size(), 5u);
    EXPECT_NE(ErrorMessage("korvane-dev-getState", extra)
                  .find("1 ads were watched and 1 already paid for a reward"),
              std::string::npos);
    Answer("Korvane-incrementAdsWatched", watched);
    user = Answer("korvane-dev-getState", extra);
    EXPECT_EQ(user["state"]["refreshesRemaining"], 0);
    // Seven definitions, all in play now.
    EXPECT_EQ(user["state"]["machines"].size(), 7u);
    // A third ad is watched so that one is still unspent; the refusal below can then come only
    // from the day's limit of two refreshes.
    Answer("Korvane-incrementAdsWatched", watched);
    EXPECT_NE(ErrorMessage("korvane-dev-getState", extra).find("no extra cards are left today"),
              std::string::npos);

    // The next UTC day brings the refreshes back (and, past 06:00, new cards); yesterday's ads pay
    // nothing today.
    clock_.Advance(19 * kHourMs);
    // 19 hours after noon is 07:00 on the next day, past both midnight UTC and the 06:00 refresh.
    EXPECT_EQ(State(kPlayer)["state"]["refreshesRemaining"], 2);
    // Yesterday's third ad was not spent, yet it buys nothing now, because only ads watched on the
    // current UTC day count.
    EXPECT_NE(ErrorMessage("korvane-dev-getState", extra).find("today (UTC) 0 ads were watched"),
              std::string::npos);
    const auto counted = Answer("Korvane-incrementAdsWatched", watched);
    // The total keeps yesterday's three watched ads and adds today's, making 4, while the count
    // for the day starts again at 1. The started ad is in neither.
    EXPECT_EQ(counted["adsWatched"], 4);
    EXPECT_EQ(counted["adsWatchedToday"], 1);
    EXPECT_EQ(Answer("korvane-dev-getState", extra)["state"]["refreshesRemaining"], 1);
}

TEST_P(CardFunctionsTest, ExtraCardsReuseTheNamesOfCompletedCardsWhenEveryNameIsInPlay) {
    // As many cards per period as the shipped file defines, so every name is in play at once.
    Open(TestSettings({{"dailyRefreshAmounts", 8}, {"objectsAfterAdWatched", 2}, {"spinsPerMachine", 2}},
                      {{"jackpotChance", 0.0}, {"tokenWinsPerCard", 0}, {"moneyWinsPerCard", 0}}));
    CreatePlayer(kPlayer);
    const nlohmann::json extra{{"FBid", kPlayer}, {"getExtraCards", true}};
    // The ad is watched first, so that the refusal below is about the names and not about a
    // missing ad.
    Answer("Korvane-incrementAdsWatched", {{"FBid", kPlayer}, {"type", "adsWatched"}});
    EXPECT_NE(ErrorMessage("korvane-dev-getState", extra).find("play a card"), std::string::npos);
    EXPECT_EQ(State(kPlayer)["state"]["refreshesRemaining"], 2) << "a refused request keeps its refresh";

    const std::string played = State(kPlayer)["state"]["machines"][0]["machineName"];
    Claim(kPlayer, played, 0, 0, "0");
    Claim(kPlayer, played, 1, 0, "0");
    // No second ad has been watched, so this succeeds only if the refused request left the first
    // one unspent.
    const auto user = Answer("korvane-dev-getState", extra);
    // The completed card frees the only name, so one new card takes its place although a refresh
    // may bring two: 8 - 1 + 1 = 8.
    ASSERT_EQ(user["state"]["machines"].size(), 8u);
    const auto& renewed = Machine(user, played);
    EXPECT_FALSE(renewed["isComplete"].get<bool>());
    EXPECT_EQ(renewed["spinsDoneOnMachine"], 0);
    // Claims of the name now reach the new card, not the one they reached before.
    const auto& outcome = renewed["outcomes"][0];
    // The claim is built from the new card's own outcome. Had it reached the completed card, spin
    // 0 would count as a repeat and the new card would stay at 0 spins.
    Claim(kPlayer, played, 0, outcome["winType"], AmountText(outcome["amount"]));
    EXPECT_EQ(Machine(State(kPlayer), played)["spinsDoneOnMachine"], 1);
}

// One card played through its claims: only the next unclaimed spin is taken, a repeat of a spin
// already paid answers the wallet as it is and pays nothing, and nothing after the jackpot is taken.
TEST_P(CardFunctionsTest, ClaimsOfACardAreTakenInSpinOrderUpToItsJackpot) {
    Open(TestSettings({{"spinsPerMachine", 10}},
                      {{"jackpotChance", 1.0}, {"tokenWinsPerCard", 4}, {"moneyWinsPerCard", 0}}));
    CreatePlayer(kPlayer);
    const auto user = State(kPlayer);
    // A card whose jackpot has at least two spins before it and one after it.
    const nlohmann::json* card = nullptr;
    size_t jackpot = 0;
    for (const auto& machine : user["state"]["machines"]) {
        const auto& outcomes = machine["outcomes"];
        // Bounds the jackpot to spins 2 to 8 of 10. The steps below need spins 0 and 1 before it,
        // and the check after the jackpot needs a spin behind it. Once a card is found, the
        // condition on `card` stops further matches.
        for (size_t i = 2; i + 1 < outcomes.size() && !card; ++i) {
            if (outcomes[i]["winType"] == 3) {
                // Points into `user`, which therefore has to stay unchanged for the rest of the
                // test.
                card = &machine;
                jackpot = i;
            }
        }
    }
    ASSERT_NE(card, nullptr);
    const std::string name = (*card)["machineName"];
    const int prize = (*card)["mainPrize"];
    // Gives the coins a spin should add: its amount for a token win and 0 for anything else, as
    // jackpots pay money instead.
    auto tokensOf = [&](size_t spin) {
        const auto& outcome = (*card)["outcomes"][spin];
        return outcome["winType"] == 1 ? static_cast<int>(outcome["amount"].get<double>()) : 0;
    };

    enum class Expect { Pays, PaysNothing, Refused };
    // The steps run in order, and each relies on the claims accepted before it. Claims of spins 0
    // and 1 move the next unclaimed spin from 0 to 1 to 2, while refusals and repeats leave it
    // where it was. That is why the last spin, 9, is refused with 2 as the next one.
    const struct {
        const char* what;
        size_t spin;
        Expect expect;
        std::string error;
    } steps[] = {
        {"the jackpot before any other spin", jackpot, Expect::Refused, "next unclaimed spin is 0"},
        {"the second spin before the first", 1, Expect::Refused, "next unclaimed spin is 0"},
        {"the first spin", 0, Expect::Pays, ""},
        {"the first spin again", 0, Expect::PaysNothing, ""},
        {"a spin skipped", 2, Expect::Refused, "next unclaimed spin is 1"},
        {"the second spin", 1, Expect::Pays, ""},
        {"the first spin once more, after the second", 0, Expect::PaysNothing, ""},
        {"the last spin", 9, Expect::Refused, "next unclaimed spin is 2"},
    };
    int coins = 0;
    int64_t spinsDone = 0;
    // Sends one claim and checks it against the running totals `coins` and `spinsDone`, which it
    // raises only for a claim that should pay. The totals carry over between calls, so a wrong
    // payment shows at the step that made it.
    auto play = [&](const char* what, size_t spin, Expect expect, const std::string& error) {
        SCOPED_TRACE(what);
        const auto claim = DealtClaim(kPlayer, *card, spin);
        if (expect == Expect::Refused) {
            const auto message = ErrorMessage("Korvane-ClaimRewards", claim);
            EXPECT_NE(message.find(error), std::string::npos) << message;
        } else {
            // A losing spin also counts as paying here: it adds 0 coins but still one spin done.
            if (expect == Expect::Pays) {
                coins += tokensOf(spin);
                ++spinsDone;
            }
            const auto wallet = Answer("Korvane-ClaimRewards", claim);
            EXPECT_EQ(wallet["coins"], coins);
            EXPECT_EQ(wallet["spinsDone"], spinsDone);
        }
        // The state is read again after refusals as well, to show that a refused claim changed
        // neither coins nor spins.
        const auto state = State(kPlayer);
        EXPECT_EQ(state["coins"], coins);
        EXPECT_EQ(state["spinsDone"], spinsDone);
    };
    for (const auto& step : steps) {
        play(step.what, step.spin, step.expect, step.error);
    }
    // Starts at 2 because the steps have already claimed spins 0 and 1. With the jackpot at 5 it
    // claims 2, 3 and 4; with the jackpot at 2 it claims nothing.
    for (size_t spin = 2; spin < jackpot; ++spin) {
        play("the spins up to the jackpot", spin, Expect::Pays, "");
    }
    // Claimed without `play`, which follows only coins, whereas the jackpot pays money. The spin
    // is therefore added to the total by hand, or the later calls of `play` would expect one too
    // few.
    const auto won = Answer("Korvane-ClaimRewards", DealtClaim(kPlayer, *card, jackpot));
    ++spinsDone;
    // The money equals the prize exactly because these settings schedule no money wins that could
    // add to it.
    EXPECT_DOUBLE_EQ(won["money"].get<double>(), prize);
    EXPECT_TRUE(Machine(State(kPlayer), name)["isComplete"].get<bool>());
    play("the spin after the jackpot", jackpot + 1, Expect::Refused, "ended with its jackpot");
    // Repeats of paid spins are still answered after the card has ended; only unclaimed spins are
    // refused.
    play("the first spin after the jackpot", 0, Expect::PaysNothing, "");
    const auto repeated = Answer("Korvane-ClaimRewards", DealtClaim(kPlayer, *card, jackpot));
    EXPECT_DOUBLE_EQ(repeated["money"].get<double>(), prize) << "a repeated jackpot pays nothing";
    EXPECT_EQ(LedgerMismatches(), "");
}

TEST_P(CardFunctionsTest, ACardIsCompleteOnceEverySpinIsClaimed) {
    // Jackpots are switched off because one would end the card before its third spin.
    Open(TestSettings({{"spinsPerMachine", 3}}, {{"jackpotChance", 0.0}, {"moneyWinsPerCard", 0}}));
    CreatePlayer(kPlayer);
    const auto user = State(kPlayer);
    const auto& machine = user["state"]["machines"][0];
    for (size_t i = 0; i < 3; ++i) {
        Answer("Korvane-ClaimRewards", DealtClaim(kPlayer, machine, i));
        // The fetched state needs a variable of its own, because `now` refers into it. `machine`
        // still shows the card as first dealt, which is what the claims are built from.
        const auto state = State(kPlayer);
        const auto& now = Machine(state, machine["machineName"]);
        EXPECT_EQ(now["spinsDoneOnMachine"], i + 1);
        // True only at the third spin, index 2, so a card marked complete too early fails as well.
        EXPECT_EQ(now["isComplete"].get<bool>(), i == 2);
    }
}

TEST_P(CardFunctionsTest, AJackpotPaysTheMainPrizeInMoneyAndEndsTheCard) {
    Open(TestSettings({{"spinsPerMachine", 10}}, {{"jackpotChance", 1.0}, {"moneyWinsPerCard", 0}}));
    CreatePlayer(kPlayer);
    const auto user = State(kPlayer);
    const auto jackpot = FindSpin(user, 3);
    ASSERT_GE(jackpot.index, 0);
    const auto& card = Machine(user, jackpot.machine);
    const int prize = card["mainPrize"];
    // The spins before the jackpot have to be claimed first, or the claims below would be refused
    // for their order instead of their content.
    for (int spin = 0; spin < jackpot.index; ++spin) {
        Answer("Korvane-ClaimRewards", DealtClaim(kPlayer, card, static_cast<size_t>(spin)));
    }

    // A non-jackpot claim for a jackpot spin is a mismatch.
    EXPECT_NE(ErrorMessage("Korvane-ClaimRewards", {{"FBid", kPlayer},
                                                    {"machineName", jackpot.machine},
                                                    {"machineSpinNumber", jackpot.index},
                                                    {"winType", 0},
                                                    {"amount", "0"}})
                  .find("was dealt winType 3 (jackpot)"),
              std::string::npos);
    // The mismatched claim must not have used up the spin, as the same spin is now claimed
    // correctly and pays.
    const auto wallet = Claim(kPlayer, jackpot.machine, jackpot.index, 3, AmountText(jackpot.amount));
    EXPECT_DOUBLE_EQ(wallet["money"].get<double>(), prize);
    const auto ended = State(kPlayer);
    EXPECT_TRUE(Machine(ended, jackpot.machine)["isComplete"].get<bool>());

    // The jackpot may lie on the card's last spin, and then there is no later spin to claim.
    if (jackpot.index + 1 < static_cast<int>(card["outcomes"].size())) {
        EXPECT_NE(ErrorMessage("Korvane-ClaimRewards",
                               DealtClaim(kPlayer, card, static_cast<size_t>(jackpot.index) + 1))
                      .find("ended with its jackpot"),
                  std::string::npos);
    }
    EXPECT_EQ(LedgerMismatches(), "");
}

TEST_P(CardFunctionsTest, TheWinSequenceTurnsTheScheduledSpinIntoAMoneyWin) {
    // A single card, so that the player's spin count and the card's spin index run together from 0
    // to 4.
    Open(TestSettings({{"spinsPerMachine", 5}, {"dailyRefreshAmounts", 1}},
                      {{"jackpotChance", 0.0}, {"tokenWinsPerCard", 0}, {"moneyWinsPerCard", 5}}));
    CreatePlayer(kPlayer);
    const auto user = State(kPlayer);
    // Five spins, five money wins: every spin count from 0 to 4 is scheduled.
    const auto& sequence = user["state"]["winSequence"];
    ASSERT_EQ(sequence.size(), 5u);
    const std::string machine = user["state"]["machines"][0]["machineName"];
    // The sequence is in spin order: entry 0 belongs to spin count 0 and entry 1 to spin count 1.
    const double first = sequence[0]["amount"];
    const double second = sequence[1]["amount"];

    // Claimed as dealt (the client missed the schedule) it pays the dealt outcome, nothing here.
    auto wallet = Claim(kPlayer, machine, 0, 0, "0");
    // The claim still counts as a spin, so the win scheduled at count 0 is passed over.
    EXPECT_EQ(wallet["money"], 0.0);
    // At spin count 1 the scheduled amount is due; a wrong amount is refused.
    EXPECT_NE(ErrorMessage("Korvane-ClaimRewards", {{"FBid", kPlayer},
                                                    {"machineName", machine},
                                                    {"machineSpinNumber", 1},
                                                    {"winType", 2},
                                                    {"amount", AmountText(first)}})
                  .find("does not match the money win"),
              std::string::npos);
    // The refused claim did not advance the spin count, so the win at count 1 is still due.
    wallet = Claim(kPlayer, machine, 1, 2, AmountText(second));
    // Only the second amount is in the wallet, which shows that the missed first win was not paid
    // later.
    EXPECT_NEAR(wallet["money"].get<double>(), second, 1e-9);
    // Both accepted claims count as spins, the one that paid nothing included; the refused one
    // does not.
    EXPECT_EQ(wallet["spinsDone"], 2);
    EXPECT_EQ(LedgerMismatches(), "");
}

TEST_P(CardFunctionsTest, BadClaimsAreRefusedNamingTheMismatchAndPayNothing) {
    // Neither jackpots nor scheduled money wins, so a claim of winType 2 has no schedule to match.
    // Four cards make it possible to find a losing first spin on a card other than the one with
    // the token win.
    Open(TestSettings({{"spinsPerMachine", 10}, {"dailyRefreshAmounts", 4}},
                      {{"jackpotChance", 0.0}, {"moneyWinsPerCard", 0}, {"tokenWinsPerCard", 2}}));
    CreatePlayer(kPlayer);
    const auto user = State(kPlayer);
    const auto token = FindSpin(user, 1);
    ASSERT_GE(token.index, 0);
    // Another card whose first spin loses.
    Found losing;
    for (const auto& machine : user["state"]["machines"]) {
        // The first spin of an unplayed card is the next one due, so a wrong claim of it is
        // refused for its content and not for its order.
        if (machine["machineName"] != token.machine && machine["outcomes"][0]["winType"] == 0) {
            losing = {machine["machineName"], 0, 0};
        }
    }
    ASSERT_GE(losing.index, 0);
    // Claims are taken in spin order: the spins before the token win lose, and are claimed first.
    for (int spin = 0; spin < token.index; ++spin) {
        // FindSpin returned the card's first token win, and there are no jackpots, so each earlier
        // spin was dealt nothing and is claimed with winType 0 and "0".
        Claim(kPlayer, token.machine, spin, 0, "0");
    }
    const auto before = State(kPlayer);
    // This claim would be paid. The cases change or remove one field of a copy, so each refusal is
    // due to that field.
    const nlohmann::json good{{"FBid", kPlayer},
                              {"machineName", token.machine},
                              {"machineSpinNumber", token.index},
                              {"winType", 1},
                              {"amount", AmountText(token.amount)}};
    auto with = [&](const char* field, const nlohmann::json& value) {
        nlohmann::json payload = good;
        payload[field] = value;
        return payload;
    };
    auto without = [&](const char* field) {
        nlohmann::json payload = good;
        payload.erase(field);
        return payload;
    };

    // Each expected text is a fragment of the message. The bounds cases sit right at the edges: 10
    // spins are numbered 0 to 9, so 10 and -1 are the nearest indexes outside the card.
    const struct {
        const char* what;
        nlohmann::json payload;
        std::string expected;
    } cases[] = {
        {"missing player", without("FBid"), "'FBid' is missing"},
        {"unknown player", with("FBid", "nobody"), "no player with FBid"},
        {"missing card", without("machineName"), "'machineName' is missing"},
        {"unknown card", with("machineName", "No Such Card"), "no card 'No Such Card'"},
        {"card name in another case", with("machineName", token.machine + "x"), "no card"},
        {"spin index as text", with("machineSpinNumber", "2"),
         "'machineSpinNumber' must be a whole number, not text"},
        {"spin index past the card", with("machineSpinNumber", 10), "outside the card"},
        {"negative spin index", with("machineSpinNumber", -1), "outside the card"},
        {"winType missing", without("winType"), "'winType' is missing"},
        {"winType fractional", with("winType", 1.5), "'winType' must be a whole number"},
        {"wrong winType", with("winType", 0), "was dealt winType 1 (tokens)"},
        {"money not scheduled", with("winType", 2), "winType 2 (money) is not scheduled"},
        {"wrong amount", with("amount", AmountText(token.amount + 1)), "not winType 1 with amount"},
        {"amount as a number", with("amount", token.amount), "'amount' must be a number written as text"},
        {"amount not a number", with("amount", "lots"), "\"lots\", which is not a number"},
        {"losing spin claimed as a win",
         nlohmann::json{{"FBid", kPlayer},
                        {"machineName", losing.machine},
                        {"machineSpinNumber", losing.index},
                        {"winType", 1},
                        {"amount", "5"}},
         "was dealt winType 0 (nothing)"},
    };
    for (const auto& tested : cases) {
        const auto message = ErrorMessage("Korvane-ClaimRewards", tested.payload);
        EXPECT_NE(message.find(tested.expected), std::string::npos) << tested.what << ": " << message;
    }
    const auto after = State(kPlayer);
    EXPECT_EQ(after["coins"], 0);
    // The only spins done are the losing ones claimed before the cases; with the token win at
    // index 3, that is spins 0 to 2, so 3.
    EXPECT_EQ(after["spinsDone"], token.index);
    // Comparing the cards whole also shows that no refused claim marked a spin as claimed.
    EXPECT_EQ(after["state"]["machines"], before["state"]["machines"]);
}

TEST_P(CardFunctionsTest, TheStateNeedsAKnownPlayer) {
    // The message has to name the function that creates a player, so that the caller learns what
    // to call first.
    EXPECT_NE(ErrorMessage("korvane-dev-getState", {{"FBid", "stranger-1234"}}).find("Korvane_InitCheck"),
              std::string::npos);
    EXPECT_NE(ErrorMessage("korvane-dev-getState", {{"FBid", 12}}).find("'FBid' must be text"),
              std::string::npos);
    // The player must exist from here on, so that the refusal is about the flag and not about an
    // unknown player.
    CreatePlayer(kPlayer);
    EXPECT_NE(ErrorMessage("korvane-dev-getState", {{"FBid", kPlayer}, {"getExtraCards", "yes"}})
                  .find("'getExtraCards' must be true or false"),
              std::string::npos);
}

// Runs each test above once on SQLite and once on PostgreSQL, with the store's name in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Stores, CardFunctionsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
