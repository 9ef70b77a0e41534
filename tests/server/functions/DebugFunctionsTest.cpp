/*
 * Checks the debug commands and the clock command with dev mode off, where they must be refused,
 * and on, where they must take effect. Each test opens the backend twice through OpenWithDevMode,
 * once for either mode. The commands test then builds up one running state: balances are added,
 * spin results forced and claimed, the cards completed and at last dealt anew, so its steps cannot
 * be reordered freely.
 */
#include <string>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"

namespace server::testing {
namespace {

constexpr const char* kPlayer = "debug-player";
constexpr const char* kGeneric = "Korvane-dev-DebugGeneric";
constexpr const char* kSpecific = "Korvane-dev-DebugSpecific";

class DebugFunctionsTest : public BackendTest {
  protected:
    // The mode is stored before Open, which sets up the backend. Jackpot chance and wins per card
    // are zero so that the payouts checked later come from forced spins and not from the deal.
    void OpenWithDevMode(bool devMode) {
        devMode_ = devMode;
        Open(TestSettings({{"spinsPerMachine", 4}},
                          {{"jackpotChance", 0.0}, {"tokenWinsPerCard", 0}, {"moneyWinsPerCard", 0}}));
        CreatePlayer(kPlayer);
    }
    static nlohmann::json Specific(const std::string& operation, const nlohmann::json& arg) {
        return {{"FBid", kPlayer}, {"operation", operation}, {"arg", arg}};
    }
};

// Without dev mode every command is refused; with it each forces its state, and balances change
// through the ledger.
TEST_P(DebugFunctionsTest, CommandsAreHonouredOnlyInDevMode) {
    OpenWithDevMode(false);
    for (const char* function : {kGeneric, kSpecific}) {
        EXPECT_NE(
            ErrorMessage(function, {{"FBid", kPlayer}, {"operation", "DeleteState"}}).find("--dev-mode"),
            std::string::npos);
    }

    OpenWithDevMode(true);
    // Amounts travel as text, so a word such as "lots" reaches the command and has to be refused
    // there, with the field named.
    EXPECT_EQ(Answer(kGeneric,
                     {{"FBid", kPlayer}, {"operation", "AddTokens"}, {"arg", {{"amount", "250"}}}})["coins"],
              250);
    EXPECT_EQ(Answer(kGeneric,
                     {{"FBid", kPlayer}, {"operation", "AddMoney"}, {"arg", {{"amount", "1.5"}}}})["money"],
              1.5);
    EXPECT_NE(
        ErrorMessage(kGeneric, {{"FBid", kPlayer}, {"operation", "AddTokens"}, {"arg", {{"amount", "lots"}}}})
            .find("'arg.amount'"),
        std::string::npos);

    const auto state = State(kPlayer);
    // This refers into the snapshot taken before the commands below and does not follow their
    // changes, so later checks fetch the state again.
    const auto& machine = state["state"]["machines"][0];
    const std::string name = machine["machineName"];
    const int prize = machine["mainPrize"];
    Answer(kSpecific, Specific("WinToken", {{"machineName", name}, {"spinNumber", 0}, {"amount", "40"}}));
    Answer(kSpecific, Specific("JackPotWin", {{"machineName", name}, {"spinNumber", 1}, {"amount", "0.75"}}));
    Answer(kSpecific,
           Specific("JackPotWin",
                    {{"machineName", name}, {"spinNumber", 2}, {"amount", std::to_string(prize)}}));
    EXPECT_NE(ErrorMessage(kSpecific, Specific("WinToken", {{"machineName", "Nope"}, {"amount", "1"}}))
                  .find("no card"),
              std::string::npos);
    // The forced results are what the claims pay.
    EXPECT_EQ(Claim(kPlayer, name, 0, 1, "40")["coins"], 290);
    EXPECT_EQ(Claim(kPlayer, name, 1, 2, "0.75")["money"], 2.25);
    // Spin 2 was forced but not claimed, so it is checked in the card's outcomes instead of in a
    // balance.
    const auto jackpot = Answer("korvane-dev-getState", {{"FBid", kPlayer}});
    EXPECT_EQ(jackpot["state"]["machines"][0]["outcomes"][2]["winType"], 3);

    Answer(kSpecific, {{"FBid", kPlayer}, {"operation", "CompleteState"}});
    const auto completed = State(kPlayer);
    for (const auto& card : completed["state"]["machines"]) {
        EXPECT_TRUE(card["isComplete"].get<bool>());
    }
    Answer(kGeneric, {{"FBid", kPlayer}, {"gameName", "tarrowin"}, {"operation", "DeleteState"}});
    // Asking for the state after its deletion deals new cards, which is why none of them is
    // complete any more.
    const auto dealt = State(kPlayer);
    for (const auto& card : dealt["state"]["machines"]) {
        EXPECT_FALSE(card["isComplete"].get<bool>());
    }
    EXPECT_EQ(LedgerMismatches(), "");
}

// The clock moves on only in dev mode, forward and by the call's seconds, and the promotions follow it.
TEST_P(DebugFunctionsTest, TheClockMovesOnOnlyInDevMode) {
    constexpr const char* kMoveClock = "Korvane-dev-MoveClock";
    OpenWithDevMode(false);
    EXPECT_NE(ErrorMessage(kMoveClock, {{"seconds", 86400}}).find("--dev-mode"), std::string::npos);

    OpenWithDevMode(true);
    const int64_t start = backend_->NowMs();
    // The call takes seconds while the clock counts milliseconds: 86400 seconds, one day, move it
    // on by 86,400,000.
    EXPECT_EQ(Answer(kMoveClock, {{"seconds", 86400}})["serverTimeMs"], start + 86400 * 1000);
    EXPECT_EQ(backend_->NowMs(), start + 86400 * 1000);
    EXPECT_NE(ErrorMessage(kMoveClock, {{"seconds", -60}}).find("seconds"), std::string::npos);
    const auto chests =
        Answer("Korvane-live-BingoChests", {{"UID", kPlayer}, {"promo", "bingochests"}, {"idfa", nullptr}});
    EXPECT_EQ(chests["promoState"]["bingochests"]["currentPromo"]["currentDate"], "2024-3-6");
}

INSTANTIATE_TEST_SUITE_P(Stores, DebugFunctionsTest, TARROWIN_EVERY_STORE);

}  // namespace
}  // namespace server::testing
