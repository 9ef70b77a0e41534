/*
 * Checks that the three reel stops dealt for a spin agree with the outcome the spin carries.
 * Symbols() supplies a card of seven rows; one test deals each kind of outcome against it, another
 * sweeps seeds and symbol counts for losing spins, and the last spoils the card or the outcomes
 * and expects CheckDealable and Deal to refuse alike. A stop is an index into the row vector, so
 * the order of the rows is part of the expected values. The random generators get fixed seeds.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/SpinDealer.h"
#include "cards/WinType.h"

namespace cards {
namespace {

// Seven symbols: four token amounts (two sharing a whole amount), the money symbol, the jackpot and a
// second jackpot that is never the first.
std::vector<RowInformation> Symbols() {
    // The tests name these rows by position: 0 is the 5-token row, 2 and 4 share the whole amount
    // 15, 3 and 6 carry the jackpot mark. Inserting a row anywhere but at the end shifts those
    // indexes. The jackpot rows have the same type as the plain money row, so `prizeWinner` alone
    // tells them apart.
    return {
        {.rowImage = "t5", .type = PrizeType::tokens, .amount = 5},
        {.rowImage = "money", .type = PrizeType::money, .amount = 0},
        {.rowImage = "t15", .type = PrizeType::tokens, .amount = 15},
        {.rowImage = "jackpot", .type = PrizeType::money, .amount = 100, .prizeWinner = true},
        {.rowImage = "t15b", .type = PrizeType::tokens, .amount = 15.9f},
        {.rowImage = "t50", .type = PrizeType::tokens, .amount = 50},
        {.rowImage = "jackpot2", .type = PrizeType::money, .amount = 200, .prizeWinner = true},
    };
}

TEST(SpinDealerTest, EachWinTypeStopsTheReelsOnItsSymbols) {
    struct Case {
        const char* what;
        Spins outcome;
        std::vector<int32_t> allowed;  // symbols all three reels may share; empty: a losing spin
    };
    // Amounts are cut to whole numbers, not rounded: 15.5, 15 and 15.9 all become 15, so rows 2
    // and 4 both match, while rounding would give 16 and lose row 2. The jackpot case wins 250,
    // which no row shows, so win type 3 has to go by the `prizeWinner` mark. Win type 9 carries
    // the amount of row 0 and must still lose.
    const std::vector<Case> cases = {
        {"tokens: the symbol whose amount matches", {.amount = 5, .winType = 1}, {0}},
        {"tokens: amounts compare as whole numbers, either symbol may show",
         {.amount = 15.5f, .winType = 1},
         {2, 4}},
        {"jackpot: the first jackpot symbol", {.amount = 250, .winType = 3}, {3}},
        {"money from the backend is dealt as a loss", {.amount = 2, .winType = 2}, {}},
        {"nothing", {.amount = 0, .winType = 0}, {}},
        {"an unknown win type is a loss", {.amount = 5, .winType = 9}, {}},
    };
    platform::Random random(11);
    const std::vector<RowInformation> rows = Symbols();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Fifty copies of one outcome give a random choice between matching symbols room to show
        // each of them; with an even pick between two, missing one has odds of about 2 in 2^50.
        std::vector<Spins> outcomes(50, test.outcome);
        auto dealt = SpinDealer::Deal(rows, outcomes, random);
        ASSERT_TRUE(dealt.ok()) << dealt.error().message;
        ASSERT_EQ(dealt->size(), outcomes.size());
        std::vector<int32_t> shown;
        for (size_t spin = 0; spin < outcomes.size(); ++spin) {
            const SpinSetUp& setUp = (*dealt)[spin];
            // The copies are equal in content, so only the address can show that entry `spin`
            // belongs to outcome `spin`.
            EXPECT_EQ(setUp.info, &outcomes[spin]) << "the entry points at the outcome in the card state";
            const auto& stops = setUp.endSprites;
            for (int32_t stop : stops) {
                ASSERT_GE(stop, 0);
                ASSERT_LT(stop, static_cast<int32_t>(rows.size()));
            }
            const bool threeEqual = stops[0] == stops[1] && stops[1] == stops[2];
            if (test.allowed.empty()) {
                EXPECT_FALSE(threeEqual) << stops[0] << " " << stops[1] << " " << stops[2];
            } else {
                // Stops the test here on unequal reels, because the lines below read the first
                // reel as standing for all three.
                ASSERT_TRUE(threeEqual);
                EXPECT_NE(std::find(test.allowed.begin(), test.allowed.end(), stops[0]), test.allowed.end());
                shown.push_back(stops[0]);
            }
        }
        // A dealer that kept to the first match would pass the checks above; this asks that each
        // allowed symbol came up at least once.
        for (int32_t symbol : test.allowed) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), symbol), shown.end())
                << "never picked " << symbol;
        }
    }
}

// Over many seeds and symbol counts a losing deal never lines up three equal symbols, every reel can
// show every symbol, and each reel's stops are spread over the symbols.
TEST(SpinDealerTest, LosingDealsNeverShowThreeEqualSymbols) {
    // Four is the smallest symbol count that can be dealt, as the refusal test below shows.
    for (int count : {4, 5, 8, 12}) {
        SCOPED_TRACE(std::to_string(count) + " symbols");
        std::vector<RowInformation> rows;
        for (int i = 0; i < count; ++i) {
            // Row 1 is marked as the jackpot because a card without one is refused even when it
            // deals only losses.
            rows.push_back(
                {.rowImage = "s" + std::to_string(i), .amount = 1000.0f + i, .prizeWinner = i == 1});
        }
        std::vector<std::vector<int>> seen(3, std::vector<int>(static_cast<size_t>(count), 0));
        int twoEqual = 0;
        // Each symbol count gets 400 seeds of 10 spins, 4000 deals in all. With 12 symbols an even
        // spread puts about 333 stops on each symbol of a reel, so a count of zero points to a
        // symbol the reel cannot reach, not to bad luck.
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            platform::Random random(seed);
            std::vector<Spins> outcomes(10, Spins{.winType = 0});
            auto dealt = SpinDealer::Deal(rows, outcomes, random);
            ASSERT_TRUE(dealt.ok());
            for (const SpinSetUp& spin : *dealt) {
                const auto& e = spin.endSprites;
                ASSERT_FALSE(e[0] == e[1] && e[1] == e[2]) << "seed " << seed;
                // Three equal stops were ruled out just above, so this counts spins with exactly
                // one matching pair.
                twoEqual += (e[0] == e[1] || e[1] == e[2] || e[0] == e[2]) ? 1 : 0;
                for (size_t reel = 0; reel < 3; ++reel) {
                    ++seen[reel][static_cast<size_t>(e[reel])];
                }
            }
        }
        EXPECT_GT(twoEqual, 0) << "the free reel may repeat one other reel";
        for (size_t reel = 0; reel < 3; ++reel) {
            for (int symbol = 0; symbol < count; ++symbol) {
                EXPECT_GT(seen[reel][static_cast<size_t>(symbol)], 0)
                    << "reel " << reel << " symbol " << symbol;
            }
        }
    }
}

TEST(SpinDealerTest, SymbolsThatCannotShowTheOutcomesAreRefused) {
    struct Case {
        const char* what;
        std::vector<RowInformation> rows;
        std::vector<Spins> outcomes;
        const char* message;  // empty: dealable
    };
    const std::vector<RowInformation> good = Symbols();
    std::vector<RowInformation> noJackpot = good;
    // Both marks have to go, since either one would still give the card a jackpot.
    noJackpot[3].prizeWinner = false;
    noJackpot[6].prizeWinner = false;
    std::vector<RowInformation> twice = good;
    twice[5].rowImage = "t5";
    // Rows 0 to 2 hold no jackpot either, yet the message expected for this card is the one about
    // the count.
    const std::vector<RowInformation> three(good.begin(), good.begin() + 3);
    // Row 3 brings the jackpot, so this card meets both demands with the fewest symbols.
    std::vector<RowInformation> four = {good[0], good[1], good[2], good[3]};
    // Spins are numbered from zero in the messages: the 7-token win is the second outcome and is
    // reported as spin 1.
    const std::vector<Case> cases = {
        {"every kind of outcome",
         good,
         {{.amount = 50.2f, .winType = 1}, {.winType = 3}, {.winType = 0}},
         ""},
        {"four symbols suffice", four, {{.winType = 0}}, ""},
        {"no outcomes at all", good, {}, ""},
        {"a token amount no symbol shows",
         good,
         {{.winType = 0}, {.amount = 7, .winType = 1}},
         "spin 1 wins 7 tokens, an amount no symbol of the card shows"},
        {"no jackpot symbol, even without a jackpot outcome",
         noJackpot,
         {{.winType = 0}},
         "the card has no jackpot symbol"},
        {"fewer than four symbols",
         three,
         {{.winType = 0}},
         "the card has 3 symbols; dealing a losing spin needs at least 4"},
        {"a picture on two symbols", twice, {{.winType = 0}}, "the picture 't5' is on two symbols"},
    };
    platform::Random random(3);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<Spins> outcomes = test.outcomes;
        // The check and the deal get the same input and have to agree, so that a card which passes
        // the check can also be dealt.
        const platform::Status checked = SpinDealer::CheckDealable(test.rows, outcomes);
        auto dealt = SpinDealer::Deal(test.rows, outcomes, random);
        if (std::string(test.message).empty()) {
            EXPECT_TRUE(checked.ok()) << checked.error().message;
            ASSERT_TRUE(dealt.ok());
            EXPECT_EQ(dealt->size(), outcomes.size());
        } else {
            ASSERT_FALSE(checked.ok());
            EXPECT_NE(checked.error().message.find(test.message), std::string::npos)
                << checked.error().message;
            EXPECT_FALSE(dealt.ok());
        }
    }
}

}  // namespace
}  // namespace cards
