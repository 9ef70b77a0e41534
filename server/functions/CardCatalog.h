#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace server {

// The built-in card definitions the client ships (assets/cards.json: a list of SlotMachine records
// with their RowInformation symbols), reduced to what dealing needs. The server reads the same file
// so that it deals only outcomes the client's reels can show.
class CardCatalog {
  public:
    struct Card {
        std::string machineName;
        // Whole token amounts of the card's own token symbols, ascending and distinct.
        std::vector<int> tokenAmounts;
        // The jackpot symbol's amount: the card's main prize in whole units of money.
        int mainPrize = 0;
        std::string machineColourHex;
        std::string standColourHex;
        // Base of the card's downloadable picture names.
        std::string fileName;
    };

    static constexpr std::string_view kFileName = "cards.json";

    // Reads and checks the file. Refused, with a message naming the card and field: a file that is not
    // a non-empty list, a card without a name or with a name used twice, a card without exactly one
    // jackpot symbol, a jackpot that is not a whole positive amount, a card without a token symbol,
    // and a token amount that is not whole or that equals the jackpot's (the client picks a token win's
    // symbol by amount, so it could land on the jackpot symbol).
    static platform::Result<CardCatalog> Load(const std::filesystem::path& file);
    static platform::Result<CardCatalog> Parse(const nlohmann::json& definitions);

    const std::vector<Card>& cards() const { return cards_; }
    const Card* Find(std::string_view machineName) const;

  private:
    std::vector<Card> cards_;
};

}  // namespace server
