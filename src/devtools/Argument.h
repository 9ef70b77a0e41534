/*
 * Plain data for developer commands, whose fields are listed a second time in the macro for JSON.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Json.h"

namespace devtools {

// A developer command's argument.
struct Argument {
    std::string amount{};
    std::string machineName{};
    int32_t spinNumber = 0;
    TARROWIN_JSON_FIELDS(Argument, amount, machineName, spinNumber)
};

}  // namespace devtools
