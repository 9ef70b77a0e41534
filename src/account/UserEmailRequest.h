#pragma once

#include <optional>
#include <string>

#include "platform/json/Json.h"

namespace account {

// Reads ("get") or stores ("set") the player's e-mail on the backend.
struct UserEmailRequest {
    std::string FBid;
    std::string operation;
    // The e-mail to store; unset for "get".
    std::optional<std::string> arg;
    TARROWIN_JSON_FIELDS(UserEmailRequest, FBid, operation, arg)
};

}  // namespace account
