/*
 * Checks how card definitions are read from JSON: a list that keeps the rules, lists that each
 * break one, and the same content loaded from a file. The tests start from ValidDefinitions(),
 * which builds a fresh value on each call, so a test can alter its copy freely. The value is
 * dumped to text for CardDefinitions::Parse or written to cards.json for CardDefinitions::Load.
 * Both return a platform::Result, so ok() is asserted before the value or the error is read, and
 * errors are matched by fragments of their message.
 */
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cards/CardDefinitions.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/TemporaryFolder.h"

namespace cards {
namespace {

using Json = nlohmann::json;

// Eight cards that keep every rule: four token symbols and a money jackpot each.
Json ValidDefinitions() {
    // Names count from 1 but the list from 0, so cards[4] is "Card 5".
    Json cards = Json::array();
    for (int card = 1; card <= 8; ++card) {
        const std::string base = "card" + std::to_string(card);
        Json rows = Json::array();
        for (int token : {5, 10, 20, 50}) {
            // The picture name keeps the unscaled token while the amount is multiplied by the card
            // number: card 2 has pictures ending in card25, card210, card220 and card250 with
            // amounts 10, 20, 40 and 100.
            rows.push_back({{"rowImage", "icn_roller" + base + std::to_string(token)},
                            {"type", 1},
                            {"amount", token * card},
                            {"prizeWinner", false}});
        }
        // The jackpot comes last, at index 4. Its amount of 7 cannot equal a token amount, since
        // those are multiples of 5.
        rows.push_back({{"rowImage", "icn_roller" + base + "-jackpot"},
                        {"type", 0},
                        {"amount", 7},
                        {"prizeWinner", true}});
        cards.push_back({{"MachineName", "Card " + std::to_string(card)},
                         {"SpecificRows", rows},
                         {"glowingJackpotImage", "icn_winner" + base},
                         {"background", "bg_" + base},
                         {"title", "logo_" + base},
                         {"btnCover", "crd_" + base},
                         {"slotMachineColor", {{"r", 0.8}, {"g", 0.1}, {"b", 0.15}, {"a", 1.0}}},
                         {"spinBtnStandColor", {{"r", 0.95}, {"g", 0.8}, {"b", 0.2}, {"a", 1.0}}}});
    }
    return cards;
}

TEST(CardDefinitionsTest, ReadsTheDefinitionsAndFindsCardsByTheirExactName) {
    platform::Result<CardDefinitions> definitions = CardDefinitions::Parse(ValidDefinitions().dump());
    ASSERT_TRUE(definitions.ok()) << definitions.error().message;
    ASSERT_EQ(definitions->machines().size(), 8U);
    const SlotMachine& second = *definitions->machines()[1];
    EXPECT_EQ(second.MachineName, "Card 2");
    ASSERT_EQ(second.SpecificRows.size(), 5U);
    // Index 1 is the base token 10, so the picture is "icn_rollercard2" followed by "10" and the
    // amount is 10 * 2 = 20.
    EXPECT_EQ(second.SpecificRows[1], (RowInformation{"icn_rollercard210", PrizeType::tokens, 20, false}));
    EXPECT_TRUE(second.SpecificRows[4].prizeWinner);
    EXPECT_EQ(second.btnCover, "crd_card2");
    EXPECT_EQ(second.slotMachineColor, (platform::Color{0.8f, 0.1f, 0.15f, 1}));
    // The definitions carry no server data, so this stays unset after parsing.
    EXPECT_FALSE(second.ServerInfo);

    // Find must return the very object that machines() holds, not an equal copy.
    EXPECT_EQ(definitions->Find("Card 2"), &second);
    // Different case, a trailing space, a mere prefix and an empty name must each miss.
    for (const char* other : {"card 2", "CARD 2", "Card 2 ", "Card", ""}) {
        EXPECT_EQ(definitions->Find(other), nullptr) << "'" << other << "'";
    }
}

TEST(CardDefinitionsTest, RefusesAFileThatBreaksARuleNamingTheCardAndTheRule) {
    struct Case {
        const char* what;
        // Changes a valid list in place; the resulting error must then contain every string in
        // `mentions`.
        std::function<void(Json&)> breakIt;
        std::vector<std::string> mentions;
    };
    // Both indexes count from 0, while messages count cards and symbols from 1: row(cards, 6, 3)
    // is symbol 4 of "Card 7". A path such as SpecificRows[2] in a message keeps the index from 0.
    // The explicit Json& return type matters, because a deduced one would return a copy and the
    // edits would be lost.
    auto row = [](Json& cards, int card, int symbol) -> Json& {
        return cards[card]["SpecificRows"][symbol];
    };
    // Cards are reported by name once they have one and by position otherwise. The clash of
    // amounts is wider than plain equality: a jackpot amount of 10.5 is refused beside a token
    // amount of 10.
    const Case cases[] = {
        {"not a list",
         [](Json& cards) {
             cards = Json{{"cards", cards}};
         },
         {"cards.json", "a list of cards"}},
        {"too few cards", [](Json& cards) { cards.erase(7); }, {"7 cards", "at least 8"}},
        {"a card that is no object", [](Json& cards) { cards[3] = 5; }, {"card 4", "expected an object"}},
        {"no name", [](Json& cards) { cards[2].erase("MachineName"); }, {"card 3", "no MachineName"}},
        {"a name used twice",
         [](Json& cards) { cards[5]["MachineName"] = "Card 1"; },
         {"card 'Card 1'", "already used"}},
        {"a member of the wrong type",
         [&](Json& cards) { row(cards, 0, 2)["amount"] = "20"; },
         {"card 'Card 1'", "SpecificRows[2].amount", "expected a number"}},
        {"four symbols",
         [](Json& cards) { cards[1]["SpecificRows"].erase(0); },
         {"card 'Card 2'", "4 symbols", "at least 5"}},
        {"no jackpot",
         [&](Json& cards) { row(cards, 2, 4)["prizeWinner"] = false; },
         {"card 'Card 3'", "0 jackpot symbols"}},
        {"two jackpots",
         [&](Json& cards) { row(cards, 2, 0)["prizeWinner"] = true; },
         {"card 'Card 3'", "2 jackpot symbols"}},
        {"no token symbol",
         [&](Json& cards) {
             // Symbols 0 to 3 are the token ones; the jackpot at index 4 already has type 0, so no
             // token symbol remains on the card.
             for (int symbol = 0; symbol < 4; ++symbol) {
                 row(cards, 4, symbol)["type"] = 0;
             }
         },
         {"card 'Card 5'", "no token symbol"}},
        {"a fractional token amount",
         [&](Json& cards) { row(cards, 0, 1)["amount"] = 2.5; },
         {"card 'Card 1'", "icn_rollercard110", "2.5", "whole numbers"}},
        {"a token amount of zero",
         [&](Json& cards) { row(cards, 0, 1)["amount"] = 0; },
         {"card 'Card 1'", "at least 1"}},
        {"a token amount another symbol has",
         [&](Json& cards) { row(cards, 0, 4)["amount"] = 10.5; },
         {"card 'Card 1'", "icn_rollercard110", "icn_rollercard1-jackpot", "could land on"}},
        {"a picture on two symbols",
         [&](Json& cards) { row(cards, 6, 3)["rowImage"] = "icn_rollercard75"; },
         {"card 'Card 7'", "'icn_rollercard75' is on two symbols"}},
        {"a symbol without a picture",
         [&](Json& cards) { row(cards, 6, 3).erase("rowImage"); },
         {"card 'Card 7'", "symbol 4 has no rowImage"}},
        {"an unknown prize type",
         [&](Json& cards) { row(cards, 7, 0)["type"] = 2; },
         {"card 'Card 8'", "type 2"}},
        {"a symbol without an amount",
         [&](Json& cards) { row(cards, 7, 4).erase("amount"); },
         {"card 'Card 8'", "needs both a type and an amount"}},
        {"a negative amount",
         [&](Json& cards) { row(cards, 7, 4)["amount"] = -1; },
         {"card 'Card 8'", "0 or more"}},
        {"no background",
         [](Json& cards) { cards[0]["background"] = ""; },
         {"card 'Card 1'", "no background"}},
        {"no machine colour",
         [](Json& cards) { cards[0].erase("slotMachineColor"); },
         {"card 'Card 1'", "slotMachineColor"}},
        {"a colour channel past 1",
         [](Json& cards) { cards[0]["spinBtnStandColor"]["g"] = 1.5; },
         {"card 'Card 1'", "spinBtnStandColor", "from 0 to 1"}},
        {"a colour without alpha",
         [](Json& cards) { cards[0]["spinBtnStandColor"].erase("a"); },
         {"card 'Card 1'", "spinBtnStandColor"}},
    };
    for (const Case& c : cases) {
        // Adds the case's description to failures inside the loop. A failed ASSERT leaves the
        // whole test, so the cases after it do not run.
        SCOPED_TRACE(c.what);
        Json cards = ValidDefinitions();
        c.breakIt(cards);
        // Going through text makes the parser see what it would read from a file.
        platform::Result<CardDefinitions> definitions = CardDefinitions::Parse(cards.dump());
        ASSERT_FALSE(definitions.ok());
        for (const std::string& mention : c.mentions) {
            EXPECT_NE(definitions.error().message.find(mention), std::string::npos)
                << "'" << mention << "' not in: " << definitions.error().message;
        }
    }

    // Text cut off in the middle cannot come from dump(), so it is written by hand. Parse must
    // report it as an error that names the file.
    platform::Result<CardDefinitions> malformed = CardDefinitions::Parse("[{\"MachineName\": ");
    ASSERT_FALSE(malformed.ok());
    EXPECT_NE(malformed.error().message.find("cards.json"), std::string::npos) << malformed.error().message;
}

TEST(CardDefinitionsTest, LoadsTheFileFromTheAssetsFolder) {
    platform::storage_test::TemporaryFolder data;
    platform::storage_test::TemporaryFolder assets;
    ASSERT_TRUE(data.Ok() && assets.Ok());
    platform::Result<platform::AppPaths> paths = platform::AppPaths::Create(data.Path(), assets.Path());
    ASSERT_TRUE(paths.ok()) << paths.error().message;

    // Nothing has been written yet, so this is the case of an absent file.
    platform::Result<CardDefinitions> missing = CardDefinitions::Load(*paths);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("cards.json"), std::string::npos) << missing.error().message;

    auto write = [&](const Json& cards) {
        // The temporary stream is closed at the end of the statement, so the text is complete on
        // disk before Load runs. Opening it also truncates, so a second write replaces the first.
        std::ofstream(assets / "cards.json") << cards.dump(2);
    };
    write(ValidDefinitions());
    platform::Result<CardDefinitions> loaded = CardDefinitions::Load(*paths);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded->machines().size(), 8U);

    Json broken = ValidDefinitions();
    // Clears the only jackpot flag of the card at index 4, "Card 5". The refusal below shows that
    // Load applies the same rules as Parse and reads the file again.
    broken[4]["SpecificRows"][4]["prizeWinner"] = false;
    write(broken);
    platform::Result<CardDefinitions> refused = CardDefinitions::Load(*paths);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("card 'Card 5'"), std::string::npos) << refused.error().message;
}

}  // namespace
}  // namespace cards
