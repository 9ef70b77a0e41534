#pragma once

#include <map>
#include <string>

#include "cards/SlotMachine.h"

namespace cards {

// The picture a card screen shows for one of a card's pictures: the one a loaded bundle brought
// under the name the card's server record derives (Slot's "crd_", "bg_", "logo_", "icn_winner" and
// "icn_roller" names), when there is one, and the built-in artwork otherwise. New art for a card can
// so ship from the content server without a new build.
class CardPictures {
  public:
    static std::string Choose(const std::string& derived, const std::string& builtIn);

    static std::string Cover(const SlotMachine& card);
    static std::string Background(const SlotMachine& card);
    static std::string Logo(const SlotMachine& card);
    static std::string Winner(const SlotMachine& card);
    // The picture shown for a reel symbol; the symbol keeps its own name on the reels, which stops and
    // payline reads compare.
    static std::string Symbol(const SlotMachine& card, const RowInformation& symbol);
    // Built-in symbol picture to the loaded one, for the symbols that have one.
    static std::map<std::string, std::string> LoadedSymbols(const SlotMachine& card);
};

}  // namespace cards
