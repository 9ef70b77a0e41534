#pragma once

#include <optional>
#include <string>

#include "devtools/Argument.h"
#include "platform/json/Json.h"

namespace devtools {

// A developer command on one of the player's cards: "JackPotWin", "WinToken" or "CompleteState".
struct SpecificDebugObject {
    std::string FBid;
    std::string operation;
    // None for "CompleteState".
    std::optional<Argument> arg{};
    TARROWIN_JSON_FIELDS(SpecificDebugObject, FBid, operation, arg)
};

}  // namespace devtools
