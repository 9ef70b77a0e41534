/*
 * Looks players up by their outward id and turns a miss into a NotFound failure. NoSuchPlayer only
 * builds the failure, so its caller has to throw it, as RequirePlayer does; the message shows the
 * id masked.
 */
#include "server/functions/Players.h"

#include <fmt/format.h>

#include "server/LogMask.h"

namespace server {

FunctionFailure NoSuchPlayer(std::string_view userId, std::string_view field) {
    return FunctionFailure(
        error_type::kNotFound,
        fmt::format("no player with {} '{}'; Korvane_InitCheck creates the player on first sight", field,
                    MaskId(userId)));
}

Player RequirePlayer(PlayerStore& players, std::string_view userId, std::string_view field) {
    if (auto player = players.Find(userId)) {
        return *std::move(player);
    }
    throw NoSuchPlayer(userId, field);
}

}  // namespace server
