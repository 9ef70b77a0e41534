#pragma once

#include <string>

#include "platform/json/Json.h"

namespace account {

struct EmailResponse {
    // The stored e-mail; empty when none is stored.
    std::string email;
    TARROWIN_JSON_FIELDS(EmailResponse, email)
};

}  // namespace account
