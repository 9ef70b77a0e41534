#pragma once

#include <optional>
#include <string>

#include "devtools/Argument.h"
#include "platform/json/Json.h"

namespace devtools {

// A developer command on the player's account: "AddMoney", "AddTokens" or "DeleteState".
struct GenericDebugObject {
    std::string FBid;
    std::string gameName;
    std::string operation;
    // None for "DeleteState".
    std::optional<Argument> arg{};
    TARROWIN_JSON_FIELDS(GenericDebugObject, FBid, gameName, operation, arg)
};

}  // namespace devtools
