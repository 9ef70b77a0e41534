#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "cards/SlotMachine.h"
#include "platform/core/Result.h"
#include "platform/storage/AppPaths.h"

namespace cards {

// The built-in card definitions, read once at start from the assets folder. Every card name the
// backend can deal needs one; the development backend deals from the same file.
//
// A file that breaks a rule is refused as a whole, with a message that names the card and the rule:
//   - a list of at least kMinimumCards cards, each with a MachineName of its own (compared exactly);
//   - at least kMinimumSymbols symbols per card, each with its own picture name (the reels stop on a
//     symbol by its picture name), an explicit type of money (0) or tokens (1) and an amount of 0 or
//     more;
//   - exactly one jackpot symbol (prizeWinner);
//   - at least one token symbol; token amounts are whole numbers of at least 1 (the backend deals whole
//     token amounts, and card play finds a token win's symbol by its amount cut to a whole number), and
//     no other symbol of the card has the same whole amount, so a token win cannot land on it;
//   - the four artwork names, and both colours with r, g, b and a from 0 to 1.
class CardDefinitions {
  public:
    static constexpr std::string_view kFileName = "cards.json";
    static constexpr size_t kMinimumCards = 8;
    static constexpr size_t kMinimumSymbols = 5;

    // Reads kFileName from the assets folder. A refusal is also logged.
    static platform::Result<CardDefinitions> Load(const platform::AppPaths& paths);
    // Reads and checks a definitions text; `source` names it in messages.
    static platform::Result<CardDefinitions> Parse(std::string_view text,
                                                   std::string_view source = kFileName);

    // In file order. The definitions stay where they are for the whole run, so pointers to them (the
    // slot-complete event carries one) remain valid.
    const std::vector<std::unique_ptr<SlotMachine>>& machines() const { return machines_; }
    // The definition whose MachineName equals the name exactly (letter case included), or null.
    SlotMachine* Find(std::string_view machineName) const;

  private:
    std::vector<std::unique_ptr<SlotMachine>> machines_;
};

}  // namespace cards
