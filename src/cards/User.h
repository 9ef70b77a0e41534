#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cards/SlotsState.h"
#include "platform/json/Record.h"

namespace cards {

// The answer of the card-state function: the player's account summary and today's cards.
struct User {
    int32_t spinsDone = 0;
    float money = 0;
    int32_t coins = 0;
    int32_t adsStarted = 0;
    int32_t adsWatched = 0;
    // Empty while the player has chosen no currency.
    std::string currency;
    bool rated = false;
    // Shared, so that card definitions linked to today's cards keep them alive after the lobby has
    // replaced the state with a newer one. Null when the answer had none.
    std::shared_ptr<SlotsState> state;

    // Whether the answer carries a card state the lobby can lay out: a state with a list of machines.
    bool HasCardState() const { return state && state->machines.has_value(); }

    TARROWIN_JSON_FIELDS(User, spinsDone, money, coins, adsStarted, adsWatched, currency, rated, state)
};

}  // namespace cards
